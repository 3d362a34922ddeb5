#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A file system of its own, small enough to fill; root mounts it, anyone else skips what needs it.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& at) : path(at) {
        std::filesystem::create_directory(path);
        mounted = std::system(("mount -t tmpfs -o size=512k tmpfs '" + path.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted)
            (void)std::system(("umount '" + path.string() + "'").c_str());
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    // Fills what is left but a few bytes with a file of its own.
    void Fill() const {
        std::ofstream filler(path / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
            ;
    }

    std::filesystem::path path;
    bool mounted = false;
};
