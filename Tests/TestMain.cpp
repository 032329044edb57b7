// Starts the engine layer once for the whole test program, as the game executable does.
#include "CoreUObject.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ProcessNewlyLoadedObjects();
    return RUN_ALL_TESTS();
}
