#include "gpib/gpib_driver.hpp"
