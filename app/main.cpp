// euclid: the console program. It takes no options and reads no environment.
#include "dialogue.h"

#include <iostream>

int main() {
    // The standard streams keep buffers of their own instead of writing through C's stdio
    // on every insertion; the dialogue flushes after every line, so nothing waits longer.
    std::ios::sync_with_stdio(false);
    return euclid::runDialogue(std::cin, std::cout, std::cerr);
}
