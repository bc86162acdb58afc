#include "gpib/gpib_failure.hpp"
