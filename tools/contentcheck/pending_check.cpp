// Placeholders until the checker lands; their owners delete them from this file.
#include "findings.h"
