// euclid: the console program. It takes no options and reads no environment.
#include "dialogue.h"

#include <iostream>

int main() { return euclid::runDialogue(std::cin, std::cout, std::cerr); }
