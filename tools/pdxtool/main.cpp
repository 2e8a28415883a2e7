#include <cstdio>

int main() {
  std::puts("usage: pdxtool COMMAND [OPTIONS] FILE");
  return 0;
}
