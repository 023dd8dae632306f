// A module of the model folder that names the input's header, a folder below
// it: the build takes it.
#include "data_set.h"
