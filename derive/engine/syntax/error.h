// The rendering of errors as compile_error! tokens (declared with SpannedError in base/error.h).
#pragma once

#include "base/error.h"
#include "tokens/token.h"
