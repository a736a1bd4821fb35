#include "QtDesktop.h"
