#include "graphics/D3DState.h"

bool D3D_Mode = false;
double D3D_Depth = 0;
