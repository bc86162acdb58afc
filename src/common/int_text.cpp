#include "common/int_text.hpp"
