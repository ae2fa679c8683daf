/*
 * Ties a scratch directory to an object's lifetime: construction derives the path and empties it,
 * destruction deletes it.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace cs::test {

// A fresh directory per test, named after it and removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "carsoccer") {
        // Null when no test is running, so construct this only inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Two objects alive in one test need different prefixes, or the second wipes the first's
        // files.
        std::string name = prefix + "-" + std::to_string(getpid()) + "-" + info->test_suite_name() +
                           "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // typed and value-parameterised tests are named "A/B"
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // Taking the error code keeps a failed removal from throwing out of the destructor, which
        // would terminate the run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace cs::test
