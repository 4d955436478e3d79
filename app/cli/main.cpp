// (Not built yet.)
#include <cstdio>

#include "version.h"

int main() {
  std::printf("%s %s\n", LANTERNIX_NAME, LANTERNIX_VERSION);
  return 0;
}
