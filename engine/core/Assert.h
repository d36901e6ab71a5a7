#pragma once
// Misuse by code: a sentence that says what is wrong and what to do. Logged as an error in every
// build; debug builds stop at it.
#include "engine/core/Log.h"

#include <cassert>

#define ENGINE_ASSERT(cond, ...)                                                        \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            ::engine::Log::Error(__VA_ARGS__);                                          \
            assert(false && #cond);                                                     \
        }                                                                               \
    } while (0)
