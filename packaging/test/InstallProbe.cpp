// Helps the installed-tree check with what the shell cannot do on its own:
//   install_probe find-document EXECUTABLE NAME   prints where the program finds NAME
//   install_probe write-jpeg PATH WIDTH HEIGHT    writes a test JPEG
#include <iostream>
#include <string>

#include "DocumentPlace.h"
#include "TestSupport.h"

int main(int argc, char **argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "find-document" && argc == 4) {
    std::cout << lorvane::DocumentPathFor(argv[2], argv[3]) << "\n";
    return 0;
  }
  if (command == "write-jpeg" && argc == 5) {
    lorvane::test::MakeJpeg(argv[2], std::stoi(argv[3]), std::stoi(argv[4]));
    return 0;
  }
  std::cerr << "usage: install_probe find-document EXECUTABLE NAME | write-jpeg PATH WIDTH HEIGHT\n";
  return 2;
}
