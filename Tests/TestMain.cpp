// Starts the engine once for the whole test program, as the game executable does.
#include "Engine/EngineLoop.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitEngine();
    const int Result = RUN_ALL_TESTS();
    ShutdownEngine();
    return Result;
}
