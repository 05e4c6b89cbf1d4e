// The ui tests write their transcript to a file of their own, so that tests
// can read back what the dialog manager wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string path = "/tmp/glim_ui_tests_" + std::to_string(getpid()) + ".jsonl";
    setenv("GLIMMORA_TRANSCRIPT", path.c_str(), 1);
    unsetenv("GLIMMORA_DRIVER");
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    unlink(path.c_str());
    return rc;
}
