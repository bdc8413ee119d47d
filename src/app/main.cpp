/*
 * Runs the program on a POSIX host and returns the driver's result as exit code.
 */
#include <string>
#include <vector>

#include "app/driver.h"
#include "host/posix_host.h"

int main(int argc, char** argv) {
  synthor::open_closed_standard_streams();
  synthor::PosixHost host(argc > 0 ? argv[0] : "synthor");
  return synthor::run_synthor(host, std::vector<std::string>(argv, argv + argc));
}
