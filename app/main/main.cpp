#include "main/startup.h"

// The window mode and the command-line mode both start in RunProgram.
int main(int argc, char **argv) {
    return orvo::RunProgram(argc, argv);
}
