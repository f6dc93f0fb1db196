// reelout-cli --json: JSON that any parser takes, and that says what the job said and wrote.

#include <gtest/gtest.h>

#include <fstream>

#include "cli/json_line.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/required_tools.h"

namespace reelout {
namespace {

using cli::JsonLine;
using cli::JsonString;
using testing::CliTest;

// Checks the JSON at two levels. The first test compares the text built in process with exact
// strings, and the others run the program with --json and have Python parse what it printed. Those
// master an image of tiny movies in the test's folder, save the captured output to files and let a
// script's exit status decide. Captures and scripts keep the same names from one case to the next,
// so each check has to run before the next case overwrites them.
TEST(JsonLine, StringsAreEscapedAndUtf8PassesThrough) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"Done!", "\"Done!\""},
      {"a \"name\" \\ b", "\"a \\\"name\\\" \\\\ b\""},
      {"line\nfeed\r\ttab", "\"line\\u000afeed\\u000d\\u0009tab\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x1f\x20\x7f", "\"\\u001f \x7f\""},
      {"飛空艇発進！", "\"飛空艇発進！\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
  // Members come out in the order they were added, after the schema and type that a named line
  // starts with; a null type leaves both out, so the nested object is just {"a":-1}. 1 << 40 shows
  // that values beyond 32 bits survive, and 0.5 is written with three decimals. JSON has no NaN,
  // so that member is dropped, key and all.
  EXPECT_EQ(JsonLine("end")
                .Add("text", "x")
                .Add("count", 3)
                .Add("big", uint64_t{1} << 40)
                .Add("ratio", 0.5)
                .Add("nan", 0.0 / 0.0)
                .Add("flag", true)
                .Add("list", std::vector<int>{5, 22})
                .AddJson("object", JsonLine(nullptr).Add("a", -1).Text())
                .Text(),
            "{\"schema\":1,\"type\":\"end\",\"text\":\"x\",\"count\":3,\"big\":1099511627776,"
            "\"ratio\":0.500,\"flag\":true,\"list\":[5,22],\"object\":{\"a\":-1}}");
}

// Every line of a whole job parsed by Python's json module: the messages are those of
// standard error, word for word and in order, and the files those the folder holds.
constexpr char kCheckJobLines[] = R"(
import json, os, sys
out, err = open(sys.argv[1], 'rb').read(), open(sys.argv[2], encoding='utf-8').read()
assert b'\r' not in out, 'a carriage return'
objects = [json.loads(line) for line in out.decode('utf-8').splitlines()]
assert all(o['schema'] == 1 for o in objects), 'schema'
types = [o['type'] for o in objects]
assert types[0] == 'disc' and types[-1] == 'end', types
assert objects[0]['edition'] == {'sectors': 2210704, 'pal': False, 'ac3': False, 'frameRate': 29.97}
messages = [o['text'] for o in objects if o['type'] == 'message']
assert messages == err.splitlines(), (messages, err)
starts = [o['movie'] for o in objects if o['type'] == 'movieStart']
ends = [o for o in objects if o['type'] == 'movieEnd']
assert starts == [1, 2, 3] and [o['movie'] for o in ends] == [1, 2, 3], (starts, ends)
assert [o['frames'] for o in objects if o['type'] == 'movieStart'] == [30, 45, 0]
for end in ends:
    for f in end['files']:
        assert os.path.getsize(f['path']) == f['bytes'], f
names = sorted(os.path.basename(f['path']) for end in ends for f in end['files'])
assert names == sorted(os.listdir(sys.argv[3])), names
last = objects[-1]
assert last['outcome'] == 'complete' and last['exitStatus'] == 0, last
print('ok')
)";

TEST_F(CliTest, JsonLinesOfAWholeJobParseAndMatchWhatItSaidAndWrote) {
  REELOUT_NEEDS_TOOLS("python3");
  const std::filesystem::path image = dir_ / "disc.iso";
  // Pairs of movie number and frame count, which the script expects back as [30, 45, 0]. Movie 3
  // is empty, yet must still have its start and its end.
  ASSERT_TRUE(testing::MasterTinyMovies(image, {{1, 30}, {2, 45}, {3, 0}}));
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    // A folder for each worker count: the script wants the folder to hold exactly the files this
    // run reported, so leftovers of the other run could hide a missing one.
    const std::filesystem::path out = dir_ / (std::string("out") + jobs);
    auto result = Cli("--json -j " + std::string(jobs) + " -d " + image.string() + " -o " +
                      out.string() + " --names en 1-3");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::filesystem::path script = dir_ / "check.py";
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before python3 opens it.
    std::ofstream(script) << kCheckJobLines;
    std::ofstream(dir_ / "job.out", std::ios::binary) << result.out;
    std::ofstream(dir_ / "job.err", std::ios::binary) << result.err;
    // The script takes standard output, standard error and the output folder, in that order. What
    // it prints goes to check.txt, so that a failed assertion's details can be shown below.
    const std::string command = "python3 " + script.string() + " " + (dir_ / "job.out").string() +
                                " " + (dir_ / "job.err").string() + " " + out.string() + " >" +
                                (dir_ / "check.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Slurp(dir_ / "check.txt") << result.out;
  }
}

TEST_F(CliTest, ListingsTakeJsonToo) {
  REELOUT_NEEDS_TOOLS("python3");
  const std::filesystem::path image = dir_ / "disc.iso";
  ASSERT_TRUE(testing::MasterTinyMovies(image, {{1, 30}}));
  struct Case {
    std::string arguments;
    std::string check;  // a Python expression over the list of objects o
  };
  // Without an image the list has names only; with one it adds lengths: 30 frames at 30000/1001 a
  // second last 1.001 s. Movie 2 was never mastered and is listed with 0 frames. A missing image
  // still gives one disc object, with the reason in it.
  const Case cases[] = {
      {"--list --names en",
       "len(o) == 53 and o[0] == {'schema': 1, 'type': 'movie', 'movie': 1, "
       "'name': 'Zanarkand'}"},
      {"--list --names en -d " + image.string(),
       "len(o) == 53 and o[0]['frames'] == 30 and o[0]['seconds'] == 1.001 and "
       "o[1]['frames'] == 0"},
      {"--info -d " + image.string(),
       "o == [{'schema': 1, 'type': 'disc', 'ready': True, 'volumeId': 'FINAL_FANTASY_X', "
       "'sectors': 2210704, 'edition': {'sectors': 2210704, 'pal': False, 'ac3': False, "
       "'frameRate': 29.97}}]"},
      {"--info -d " + (dir_ / "missing.iso").string(),
       "o == [{'schema': 1, 'type': 'disc', 'ready': False, 'failure': \"DVD isn't "
       "inserted.\"}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto result = Cli("--json " + c.arguments);
    std::ofstream(dir_ / "listing.out", std::ios::binary) << result.out;
    // The case's expression is pasted into the script, so it has to be valid Python over o; the
    // exit status is 0 only when it holds.
    std::ofstream(dir_ / "check.py")
        << "import json, sys\no = [json.loads(l) for l in open(sys.argv[1], encoding='utf-8')]\n"
        << "sys.exit(0 if (" << c.check << ") else 1)\n";
    const std::string command =
        "python3 " + (dir_ / "check.py").string() + " " + (dir_ / "listing.out").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << result.out;
  }
}

// A failure before any job is in the JSON too: its message word for word as on standard error,
// and for a job an end that says none ran, with the exit status.
TEST_F(CliTest, FailuresBeforeAJobAreInTheJsonToo) {
  REELOUT_NEEDS_TOOLS("python3");
  const std::filesystem::path image = dir_ / "disc.iso";
  ASSERT_TRUE(testing::MasterTinyMovies(image, {{1, 30}}));
  // A plain file where a folder is needed: no output folder can be made beneath it, which makes
  // the first case fail.
  std::ofstream(dir_ / "file") << "x";
  struct Case {
    std::string arguments;
    int status;
    bool end;  // a job was asked for
  };
  // Movie 54 is one past the 53 that the listing has, a usage error with status 2, while the
  // others end with 1. The last case asks for a listing, so its message has no end object after
  // it.
  const Case cases[] = {
      {"-d " + image.string() + " -o " + (dir_ / "file" / "out").string() + " 1", 1, true},
      {"-d " + image.string() + " 54", 2, true},
      {"-d /dev/reelout-no-such-drive 1", 1, true},
      {"--list -d " + (dir_ / "missing.iso").string(), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    auto result = Cli("--json " + c.arguments);
    EXPECT_EQ(result.status, c.status) << result.err;
    std::ofstream(dir_ / "failure.out", std::ios::binary) << result.out;
    std::ofstream(dir_ / "failure.err", std::ios::binary) << result.err;
    // The first object has to carry the first line of standard error, and o[1:] is compared as a
    // whole, so any further object, such as a disc line, fails the check. The expected status is
    // written into the script, which ties exitStatus in the JSON to the status the process
    // returned.
    std::ofstream(dir_ / "check.py")
        << "import json, sys\n"
        << "o = [json.loads(l) for l in open(sys.argv[1], encoding='utf-8')]\n"
        << "err = open(sys.argv[2], encoding='utf-8').read().splitlines()\n"
        << "assert o[0] == {'schema': 1, 'type': 'message', 'kind': 'error', 'text': err[0]}, o\n"
        << "end = {'schema': 1, 'type': 'end', 'outcome': 'notStarted', 'incomplete': [],"
        << " 'damaged': [], 'unreadSectors': 0, 'exitStatus': " << c.status << "}\n"
        << "assert o[1:] == ([end] if " << (c.end ? "True" : "False") << " else []), o\n";
    const std::string command =
        "python3 " + (dir_ / "check.py").string() + " " + (dir_ / "failure.out").string() + " " +
        (dir_ / "failure.err").string() + " >" + (dir_ / "check.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Slurp(dir_ / "check.txt") << result.out;
  }
}

}  // namespace
}  // namespace reelout
