// A module of the model folder that names the fit's header: the build must
// refuse it, since the model lies below the fit.
#include "ogden_fit.h"
