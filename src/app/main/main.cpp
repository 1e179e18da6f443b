/*
 * Passes the program's arguments to RunKestrova and returns its exit code.
 */
#include "app/kestrova_application.h"

int main(int argc, char** argv) { return kw::app::RunKestrova(argc, argv); }
