#include "CompilerFolder.h"
