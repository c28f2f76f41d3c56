/*
 * An empty test that passes once it compiles and links.
 */
#include <gtest/gtest.h>
TEST(Menu, Builds) {}
