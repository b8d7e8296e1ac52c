// Times the script converter against `cp -r` of the same tree, and against `cp -r` followed
// by a flush of the copy's file system (`sync -f`), as the converter flushes what it wrote.
//
// Generates a large game project (by default 2,000 script files with one million lines in
// all: dialogue blocks, localised commands with suffixes and marks, comments, blank lines,
// some files with CR LF line ends, and a few non-script files), then, for each round, times
// both copies of its Data/ folder and a run of tdl-convert on the project, and prints the
// best time of each and the converter's ratio to each copy.
//
//   ScriptConverter_bench [files] [lines] [rounds] [converter]
//
// Build it in a release tree for figures worth quoting. The project is generated in a
// temporary folder and removed afterwards.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// English name, localised name and suffix of the commands the generated scripts use.
struct Word {
    const char* english;
    const char* localised;
    const char* suffix;
};

const Word kWords[] = {
    {"bg", "背景", "0"},
    {"cg", "立絵", "0"},
    {"move", "移動", "2"},
    {"movex", "横移動", "2"},
    {"zoom", "拡大", "2"},
    {"rotate", "回転", "2"},
    {"alpha", "透明度", "2"},
    {"fadein", "出現", ""},
    {"fadeout", "消去", ""},
    {"wait", "待機", ""},
    {"bgm", "音楽", "0"},
    {"voice", "声", "0"},
    {"soundEffect", "効果音", "0"},
    {"textSpeed", "文字速度", ""},
    {"button", "釦", "0"},
    {"timer", "計時", ""},
    {"keyDown", "鍵押下", ""},
    {"bookmark", "栞", ""},
    {"jump", "跳躍", ""},
    {"var", "変数", ""},
    {"if", "もし", ""},
    {"else", "他", ""},
    {"script", "台本", ""},
    {"script_fin", "台本終了", ""},
};

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string CommandFile() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ScriptStrings><Keywords><Types>"
        "<Type name=\"all\"/><Type name=\"backlog\"/><Type name=\"camera\"/></Types></Keywords>\n<Commands>\n";
    for (const Word& word : kWords) {
        xml += std::string("  <Command cmd=\"") + word.english + "\"><Name lang=\"jap\" name=\"" + word.localised +
               "\"/><Name lang=\"eng\" name=\"" + word.english + "_alias\"/></Command>\n";
    }
    return xml + "</Commands></ScriptStrings>\n";
}

// One script of about `lines` lines, in the mix a real chapter has.
std::string Script(std::mt19937& random, int lines, bool crlf) {
    const char* end = crlf ? "\r\n" : "\n";
    std::string text;
    int written = 0;
    while (written < lines) {
        const Word& word = kWords[random() % std::size(kWords)];
        const Word& other = kWords[random() % std::size(kWords)];
        switch (random() % 8) {
            case 0: {
                const int block = 1 + static_cast<int>(random() % 4);
                for (int i = 0; i < block; ++i) {
                    text += std::string(i == 0 ? "\"" : "") + "Keeper: the tide comes in at dusk, " + word.localised +
                            " and the lamp must be lit before it. " + std::to_string(i) + end;
                }
                text += std::string("~") + end;
                written += block + 1;
                continue;
            }
            case 1:
                text += std::string("// ") + word.localised + " scene notes, line " + std::to_string(written);
                break;
            case 2: text += ""; break;
            case 3:
                text += std::string(word.localised) + word.suffix + "   obj_" + std::to_string(written % 97) +
                        "  images/cg/keeper.png 640 360 2";
                break;
            case 4: text += std::string(".") + word.localised + " obj_a 10 20 500 " + other.localised; break;
            case 5: text += std::string("~") + word.localised + " obj_b \"quoted  text\" 300 // note"; break;
            case 6: text += std::string(word.english) + "_alias obj_c 1 2 3"; break;
            default: text += std::string(word.localised) + " obj_d 100 " + other.localised + " obj_e 200"; break;
        }
        text += end;
        ++written;
    }
    return text;
}

void Generate(const fs::path& project, int files, long long lines) {
    fs::create_directories(project / "Config");
    fs::create_directories(project / "tools");
    WriteFile(project / "Config/settings.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Vantrelle><Settings lang=\"jap\" "
              "CommandFile=\"commands.xml\"/></Vantrelle>\n");
    WriteFile(project / "Config/commands.xml", CommandFile());

    std::mt19937 random(20240611);
    const int perFile = static_cast<int>(std::max<long long>(1, lines / files));
    for (int i = 0; i < files; ++i) {
        // A tenth of the files are plugins; the scripts spread over chapter folders.
        const bool plugin = i % 10 == 9;
        const fs::path folder = plugin ? project / "Data/Plugins" / ("set" + std::to_string(i % 7))
                                       : project / "Data/Scripts" / ("chapter" + std::to_string(i % 40));
        fs::create_directories(folder);
        WriteFile(folder / ("script" + std::to_string(i) + (i % 5 == 0 ? ".mct" : ".txt")),
                  Script(random, perFile, i % 4 == 0));
        if (i % 50 == 0) WriteFile(folder / ("table" + std::to_string(i) + ".csv"), std::string(4096, 'x'));
    }
}

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command and gives its wall-clock time in seconds; a failed command ends the
// benchmark.
double Timed(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto stop = std::chrono::steady_clock::now();
    if (status != 0) {
        std::cerr << "failed (" << status << "): " << command << "\n";
        std::exit(1);
    }
    return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const long long lines = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const fs::path converter = argc > 4 ? fs::path(argv[4]) : fs::path(TDL_CONVERT_PATH);
    if (files <= 0 || lines <= 0 || rounds <= 0) {
        std::cerr << "usage: ScriptConverter_bench [files] [lines] [rounds] [converter]\n";
        return 2;
    }

    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path root = fs::temp_directory_path() / ("tdl-convert-bench-" + std::to_string(stamp));
    const fs::path project = root / "project";
    Generate(project, files, lines);
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(project / "Data")) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    std::printf("project: %d files, %lld lines, %.1f MB of Data/\n", files, lines, static_cast<double>(bytes) / 1e6);

    double bestCopy = 1e9;
    double bestFlushedCopy = 1e9;
    double bestConvert = 1e9;
    const fs::path copy = root / "copy";
    const std::string copyCommand = "cp -r " + Quoted(project / "Data") + " " + Quoted(copy);
    for (int round = 0; round < rounds; ++round) {
        // Each run keeps the folder it found as _source_<dir>; all timings start from the
        // same tree in every round.
        fs::remove_all(project / "Data/_source_Scripts");
        fs::remove_all(project / "Data/_source_Plugins");
        const double copySeconds = Timed(copyCommand);
        fs::remove_all(copy);
        const double flushedCopySeconds = Timed(copyCommand + " && sync -f " + Quoted(copy));
        fs::remove_all(copy);
        const double convertSeconds =
            Timed("cd " + Quoted(project / "tools") + " && " + Quoted(converter) + " </dev/null >/dev/null 2>&1");
        std::printf("round %d: cp -r %.3f s, cp -r + sync %.3f s, tdl-convert %.3f s\n", round + 1, copySeconds,
                    flushedCopySeconds, convertSeconds);
        bestCopy = std::min(bestCopy, copySeconds);
        bestFlushedCopy = std::min(bestFlushedCopy, flushedCopySeconds);
        bestConvert = std::min(bestConvert, convertSeconds);
    }
    std::printf(
        "best: cp -r %.3f s, cp -r + sync %.3f s, tdl-convert %.3f s\n"
        "ratio to cp -r %.2f, ratio to cp -r + sync %.2f\n",
        bestCopy, bestFlushedCopy, bestConvert, bestConvert / bestCopy, bestConvert / bestFlushedCopy);
    fs::remove_all(root);
    return 0;
}
