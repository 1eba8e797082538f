// A fixture for the platform-header check: a portable file that reaches
// for the system. The check must refuse it.
#include <unistd.h>

#include <cstdio>

#ifdef _WIN32
int leaky = 1;
#endif
