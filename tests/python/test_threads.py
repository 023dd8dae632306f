"""The fit runs without the GIL, and its progress callback can stop it:
by returning False, or by raising, whose exception then propagates; so
does a signal handler's between the fit's steps."""
import os
import signal
import threading
import time

import numpy as np
import pytest

import ogden_fit
from conftest import EXAMPLE

LONG_FIT_POINTS = 20000   # points of the long global fit: about 2 s on two cores
TICK_SECONDS = 0.001      # the second thread's sleep between its counts
MIN_TICKS_DURING_FIT = 50  # counts it must make while the fit runs without the GIL


def long_data():
    """A uniaxial test of LONG_FIT_POINTS points from the bundled data set's fit."""
    fitted = ogden_fit.fit(ogden_fit.read_native(EXAMPLE))
    strain = np.linspace(0.01, 3.0, LONG_FIT_POINTS)
    return strain, fitted.stress("uniaxial", strain) * (1 + 0.01 * np.sin(37 * strain))


def test_a_second_thread_runs_while_a_global_fit_runs():
    ticks = [0]
    done = threading.Event()

    def count():
        while not done.is_set():
            time.sleep(TICK_SECONDS)
            ticks[0] += 1

    seen = []  # (ticks, time) at each progress call
    counter = threading.Thread(target=count)
    counter.start()
    try:
        ogden_fit.fit(uniaxial=long_data(), terms=3, search="global",
                      progress=lambda d, t: seen.append((ticks[0], time.monotonic())))
    finally:
        done.set()
        counter.join()
    # Between the first step's end and the last, only the library ran on this thread.
    (first, start), (last, end) = seen[1], seen[-1]
    assert last - first >= MIN_TICKS_DURING_FIT, (last - first, end - start)


def test_the_callback_sees_the_steps_and_false_stops():
    seen = []
    result = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), search="global",
                           progress=lambda done, total: seen.append((done, total)))
    total = seen[0][1]
    assert seen == [(done, total) for done in range(total + 1)]
    assert result.converged
    with pytest.raises(ogden_fit.FitStopped):
        ogden_fit.fit(ogden_fit.read_native(EXAMPLE), search="global",
                      progress=lambda done, total: done < 1)
    # A False after the last step leaves no step to stop.
    last = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), search="global",
                         progress=lambda done, total: done < total)
    assert last.report == result.report
    # None goes on.
    kept = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), progress=lambda done, total: None)
    assert kept.report == ogden_fit.fit(ogden_fit.read_native(EXAMPLE)).report


class Interrupt(Exception):
    pass


def test_a_callback_that_raises_stops_the_fit_and_its_exception_propagates():
    calls = []

    def interrupt(done, total):
        calls.append(done)
        if done == 1:
            raise Interrupt("enough")

    with pytest.raises(Interrupt, match="enough"):
        ogden_fit.fit(ogden_fit.read_native(EXAMPLE), search="global", progress=interrupt)
    assert calls == [0, 1]  # no step after the one that raised
    # The module fits again as before.
    again = ogden_fit.fit(ogden_fit.read_native(EXAMPLE), search="global")
    assert again.usable


SIGNAL_DELAY_SECONDS = 0.05  # when the signal comes: within the long fit's first level


def test_a_signal_handler_that_raises_stops_the_fit_between_its_steps():
    def handler(number, frame):
        raise Interrupt("signalled")

    data = long_data()
    steps = []
    previous = signal.signal(signal.SIGUSR1, handler)
    timer = threading.Timer(SIGNAL_DELAY_SECONDS, os.kill, (os.getpid(), signal.SIGUSR1))
    try:
        timer.start()
        with pytest.raises(Interrupt, match="signalled"):
            ogden_fit.fit(uniaxial=data, terms=3, search="global",
                          progress=lambda done, total: steps.append((done, total)))
    finally:
        timer.cancel()
        signal.signal(signal.SIGUSR1, previous)
    assert steps and steps[-1][0] < steps[-1][1]  # stopped before its last step
