// roadhauler-sim: plays Road Hauler headless, on the core alone.
#include "roadhauler-sim/sim_main.h"

int main(int argc, char** argv) {
    return sim::Main(argc, argv, sim::Build{});
}
