// The driven-window test talks to the real program through the app tests' one process helper.
#include "tests/app/GameProcess.cpp"
