// The library's request: a public DataSet and Options (ogden_fit/ogden_fit.h)
// checked and turned into the request of one run (run_session.h), with the
// refusals the command line gives for the same values where it has them.
//
// Promises: a request that is not refused reads and fits as the command line
// does for the same files and options; a refusal is one line, without the
// program's name.
#ifndef OGDEN_FIT_API_REQUEST_H
#define OGDEN_FIT_API_REQUEST_H

#include <string>

#include "card_options.h"
#include <ogden_fit/ogden_fit.h>  // the public header, as callers include it
#include "run_session.h"

namespace ogden {

// The internal card request of a public one.
CardOptions card_options_of(const ogden_fit::CardRequest& card);

// Why `data` and `options` cannot be taken, one line; empty when they can.
std::string refuse_request(const ogden_fit::DataSet& data, const ogden_fit::Options& options);

// The run that `data` and `options` ask for, which refuse_request takes.
RunRequest run_request_of(const ogden_fit::DataSet& data, const ogden_fit::Options& options);

}  // namespace ogden

#endif  // OGDEN_FIT_API_REQUEST_H
