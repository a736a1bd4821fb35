#include "FileUtils.h"
