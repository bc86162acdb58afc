#include "gpib/dynamic_library.hpp"
