/* The least a C program does: print one line. The start-up benchmark's yardstick for a whole
   process, which pays only for the C library. */
#include <stdio.h>

int main(void) {
    return puts("24.095278372499") < 0;
}
