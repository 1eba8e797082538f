// A fixture for the file-opening check: a file opened past files::OpenFile,
// so a program started later would inherit it. The check must refuse it.
#include <cstdio>
#include <fstream>

void Save() {
  std::FILE* log = std::fopen("log.txt", "a");
  std::ofstream copy("copy.txt");
  if (log != nullptr) std::fclose(log);
}
