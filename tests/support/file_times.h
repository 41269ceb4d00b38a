// Ageing a file for tests of what counts as left behind by a writer long gone.
#pragma once

#include "tests/support/test_system.h"

using testsystem::MakeFileOld;
