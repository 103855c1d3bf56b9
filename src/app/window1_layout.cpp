// Window1 layout and controls (being written).
#include "solver/window1.h"
