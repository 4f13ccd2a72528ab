// Stands in for a setup program in the launcher tests: prints how it was
// started (its own path, its arguments, the machine root it was given).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* machine = std::getenv("QIXWYN_MACHINE");
  std::printf("started %s", argv[0]);
  for (int i = 1; i < argc; ++i) std::printf(" [%s]", argv[i]);
  std::printf(" machine=%s\n", machine ? machine : "");
  return 0;
}
