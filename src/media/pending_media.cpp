// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "media/movie.h"
