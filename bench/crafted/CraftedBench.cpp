// Opens files made to hurt the reader and prints, for each, the status, the time until it was
// refused and the peak memory of the process that read it: each file is read by a fresh run of this
// program, so that nothing else counts in its peak.
//
//     crafted_bench [folder]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/Bytes.h"
#include "store/DataBase.h"
#include "store/file/Compression.h"
#include "store/file/DatabaseFileRecord.h"
#include "store/file/PartFile.h"
#include "tests/store/file/ZeroBomb.h"

using namespace vemar;
using Bytes = std::vector<uint8_t>;

namespace {

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void Write(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

Bytes Header(const THeader& h)
{
    const auto bytes = h.Encode();
    return Bytes(bytes.begin(), bytes.end());
}

// Reads the file in a fresh run of this program; prints its status, time and peak memory.
void Measure(const char* what, const Bytes& file, const std::string& path, const std::string& database)
{
    Write(path, file);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "crafted_bench", "--read", path.c_str(), database.c_str(), static_cast<char*>(nullptr));
        _exit(100);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? static_cast<int8_t>(WEXITSTATUS(status)) : -100;
    std::printf("%-58s %7.2f MB  status %3d  %6.2f s  peak %5ld MB\n", what, file.size() / 1e6, code, seconds,
                usage.ru_maxrss / 1024);
    std::filesystem::remove(path);
}

// The child's part: opens the database file, or reads the change file into the sound database.
int Read(const std::string& path, const std::string& database)
{
    TDataBase db;
    if (path.ends_with(".part")) {
        if (db.OpenDataBase(Wide(database)) != 0) return 99;
        return db.ReadPartFile(Wide(path));
    }
    return db.OpenDataBase(Wide(path));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0) return Read(argv[2], argv[3]) & 0xFF;
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "hollowmere-crafted";
    std::filesystem::create_directories(folder);
    const std::string database = (folder / "sound.xqd").string();
    TDataBase db;
    if (db.CreateDataBase(Wide(database)) != 0 || db.OpenDataBase(Wide(database)) != 0) {
        std::fprintf(stderr, "cannot make a database in %s\n", folder.c_str());
        return 1;
    }
    const auto head = EncodeDatabaseHead(EncodeHeaderRecord(db.Header()), {});
    auto databaseFile = [&](const Bytes& zlib) {
        Bytes file(head.begin(), head.end());
        file.insert(file.end(), zlib.begin(), zlib.end());
        return file;
    };
    const auto preambleBytes = EncodePartFilePreamble(db.Header().databaseId);
    const Bytes preamble(preambleBytes.begin(), preambleBytes.end());
    auto withPreamble = [&](const Bytes& records) {
        Bytes b = preamble;
        b.insert(b.end(), records.begin(), records.end());
        return b;
    };

    struct Case {
        const char* name;
        bool part;
        std::function<Bytes()> make;
    };
    // A block that fits what the file of a 4 GB bomb may inflate to, with room to spare for the rest.
    const uint32_t kJustUnderTheLimit =
        static_cast<uint32_t>(InflateLimitFor(test::ZeroBomb(4000).size()) - (uint64_t{16} << 20));
    const Case cases[] = {
        {"database: huge record size in front of 4 GB of zeros", false,
         [&] {
             return databaseFile(test::ZeroBomb(
                 4000, Header({.id = 5, .stamp = 1, .type = etTransaction, .version = 1, .size = 0xFFFFFFF0u})));
         }},
        {"database: unknown record of ~1 GB in front of 4 GB of zeros", false,
         [&] {
             return databaseFile(
                 test::ZeroBomb(4000, Header({.id = 5, .stamp = 1, .type = 555, .size = kJustUnderTheLimit})));
         }},
        {"database: 4 GB of zeros", false, [&] { return databaseFile(test::ZeroBomb(4000)); }},
        {"database: a record under id 0", false,
         [&] {
             Bytes record = Header({.id = 0, .stamp = 1, .type = etString, .version = 1, .size = 2});
             record.insert(record.end(), {'A', 0});
             return databaseFile(test::ZeroBomb(0, record));
         }},
        {"change file: 4 GB of zeros behind its preamble", true, [&] { return test::ZeroBomb(4000, preamble); }},
        {"change file: 24 GB of zeros behind its preamble", true, [&] { return test::ZeroBomb(24000, preamble); }},
        {"change file: unknown record of ~1 GB, then 4 GB of zeros", true,
         [&] {
             return test::ZeroBomb(
                 4000, withPreamble(Header({.id = 5, .stamp = 1, .type = 555, .size = kJustUnderTheLimit})));
         }},
    };
    std::printf("%-58s %10s  %10s  %8s  %11s\n", "file", "size", "status", "time", "memory");
    for (const Case& c : cases)
        Measure(c.name, c.make(), (folder / (c.part ? "crafted.part" : "crafted.xqd")).string(), database);
    std::filesystem::remove_all(folder);
    return 0;
}
