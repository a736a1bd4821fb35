#include "ProgramCall.h"
