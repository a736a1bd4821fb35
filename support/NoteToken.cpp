#include "NoteToken.h"
