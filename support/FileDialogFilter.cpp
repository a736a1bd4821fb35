#include "FileDialogFilter.h"
