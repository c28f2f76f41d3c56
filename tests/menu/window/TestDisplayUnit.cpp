// The window tests' one display helper (DISPLAY, else an Xvfb of its own, else offscreen).
#include "tests/engine/render/TestDisplay.cpp"
