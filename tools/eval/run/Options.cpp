#include "eval/run/Options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "telvaro/Version.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::eval::run {

using matching::Target;

const char* const kUsage =
    "Usage: telvaro-eval [--database PATH] [--target safety|mid|long|all]\n"
    "                    [--match-reputation] [--match-expenditure] [--query-only]\n"
    "                    [--csv] [--input xlsx|ods|csv|json] [--sheet NAME]\n"
    "                    [--decimal-mark comma|point]\n"
    "                    [--output csv|json|summary] [--top N]\n"
    "                    [--sort reputation|quantitative|acceptance] [--explain]\n"
    "                    [--report DIR [--force] [--title-column NAME]\n"
    "                    [--hide-column NAME]...] [--jobs N] [--max-line-bytes N]\n"
    "                    [FILE]\n"
    "       telvaro-eval --help | --version\n"
    "\n"
    "Reads JSON Lines from FILE (standard input when FILE is absent or \"-\") and\n"
    "writes one JSON object per non-blank line, in input order: a screen's check\n"
    "failure, or the profile, the evaluation's results and the matching\n"
    "universities. Each line is either\n"
    "  {\"answers\": {\"gre\": ..., \"step1\": [...], \"step2\": [...], \"step3\": [...],\n"
    "               \"step4\": {\"projects\": [...], \"yesno\": [...]}}}\n"
    "or {\"profile\": {every field of the applicant profile}}.\n"
    "\n"
    "With --csv, or a FILE ending in .csv, it reads a spreadsheet instead: a header\n"
    "row naming the columns in any order, then one applicant per row with the\n"
    "screens' answers as typed; a FILE ending in .xlsx or .ods is a workbook, its\n"
    "first sheet read the same way, each cell by its type (a Percent cell 0.9 is\n"
    "90). These columns must all be there (cells may be\n"
    "empty):\n"
    "  gre, class_top_percent, university_top_percent, own_percent, class_rank,\n"
    "  class_size, verbal, quantitative, analytical, verbal_percentile,\n"
    "  quantitative_percentile, analytical_percentile, subject, literature,\n"
    "  speaking, writing, motivation, projects, documented_projects, published,\n"
    "  work_experience, teaching_or_research, can_pay_fees, cats, extracurricular\n"
    "(cats may be left out). Commas, semicolons or tabs between fields are told\n"
    "from the header, the decimal mark from the number cells (7,00 or 3.5; a\n"
    "thousands separator is never one: 1.200 is refused where the sheet does not\n"
    "tell it), and the output is written the same way. Percentages may end in %\n"
    "or in a space and %.\n"
    "Lists take Yes or No (the project lists a caption: < 3, 3 to 6, ..., > 25),\n"
    "the four sliders 1 to 10 (empty: 10). Other columns, such as a name, are\n"
    "carried through. The output is then a spreadsheet too: the carried columns,\n"
    "status (ok, error, invalid), message, focus, column, value and cell (the cell\n"
    "at fault: C7), also (the other cells at fault), warnings (answers taken but\n"
    "odd: a percentage above 100, ...), the scores and limits, count. A carried\n"
    "column named like an output column is refused. Refused and invalid rows are\n"
    "counted on standard error.\n"
    "\n"
    "  --database PATH       the university database (default: the desktop\n"
    "                        program's)\n"
    "  --target KIND         safety, mid (the default), long, or all: every target\n"
    "                        at once, each university once with the most certain\n"
    "                        target that admits it (Category); as CSV one row per\n"
    "                        student and university\n"
    "  --match-reputation    add the reputation condition\n"
    "  --match-expenditure   add the research-money condition\n"
    "  --query-only          build the limits, query and labels; open no database\n"
    "  --csv                 read FILE as a spreadsheet whatever its name\n"
    "  --input FORM          xlsx, ods, csv or json: read FILE in this form (by\n"
    "                        default as its name ends; JSON Lines otherwise)\n"
    "  --sheet NAME          the workbook's sheet to read (default: the first)\n"
    "  --decimal-mark MARK   comma or point: the sheet's decimal mark, where its\n"
    "                        cells do not tell it\n"
    "  --output FORM         json or csv (default: the input's form), or summary:\n"
    "                        one row per student over every target, with each\n"
    "                        category's count and best universities\n"
    "  --top N               the summary's best universities per category\n"
    "                        (default 3)\n"
    "  --sort KEY            with every target, list each category by reputation,\n"
    "                        quantitative or acceptance (most demanding first)\n"
    "  --explain             add each figure's steps, each target's why-counts,\n"
    "                        what would change its list and its near misses\n"
    "  --report DIR          also write a page per student and index.html into DIR\n"
    "                        (a new directory; --force writes into one that exists)\n"
    "  --title-column NAME   the sheet's column that heads each page of the report\n"
    "                        (default: \"name\" or \"student name\", else the first)\n"
    "  --hide-column NAME    keep a column out of the report's pages (repeatable)\n"
    "  --jobs N              answer lines with N workers (default: one per online\n"
    "                        CPU, at most 8; 1 answers on the calling thread)\n"
    "  --max-line-bytes N    answer a longer line or row as invalid without reading\n"
    "                        it (default: 1048576)\n"
    "  -h, --help            print this text\n"
    "  --version             print the version\n"
    "\n"
    "Examples:\n"
    "  telvaro-eval --target all class.csv > universities.csv\n"
    "  telvaro-eval --output csv answers.jsonl > figures.csv\n"
    "\n"
    "Exit status: 0 every line answered; 1 the run could not be completed (the\n"
    "database could not be opened or queried, memory ran out, or the output could\n"
    "not be written); 2 a usage error, an unreadable FILE or at least one invalid\n"
    "line.\n";

std::string VersionText() {
    return std::string("telvaro-eval ") + telvaro::kVersion + "\n";
}

unsigned OnlineCpus() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

// Beyond 8 workers the one reading and the one writing thread set the pace
// (bench/tools/workers.sh): more only cost memory.
unsigned DefaultJobs() {
    return std::min(OnlineCpus(), 8U);
}

namespace {

std::optional<Target> TargetOf(std::string_view name) {
    if (name == "safety") return Target::Safety;
    if (name == "mid") return Target::MidRange;
    if (name == "long") return Target::LongShot;
    return std::nullopt;
}

// A whole number from min to max, nothing else.
std::optional<unsigned long long> Count(const std::string& text, unsigned long long min,
                                        unsigned long long max) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    if (parsed.ec != std::errc{} || parsed.ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

constexpr unsigned long long kMostJobs = 1024;
constexpr unsigned long long kMostTop = 50;

bool EndsWith(const std::string& file, std::string_view ending) {
    return file.size() > ending.size() &&
           text::EqualsIgnoringCase(std::string_view(file).substr(file.size() - ending.size()),
                                    ending);
}

CommandLine Usage(std::string error) {
    CommandLine line;
    line.What = CommandLine::Action::UsageError;
    line.Error = std::move(error);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments, unsigned defaultJobs) {
    CommandLine line;
    line.Options.Jobs = defaultJobs;
    MatchOptions& match = line.Options.Match;
    std::optional<std::string> file;
    bool optionsEnded = false;
    bool targetGiven = false;
    bool inputGiven = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption || (!optionsEnded && argument == "--")) {
            if (isOption) {
                optionsEnded = true;
                continue;
            }
            if (file)
                return Usage("more than one FILE given: \"" + *file + "\", \"" + argument + "\"");
            file = argument;
            continue;
        }
        // "--name=value" and "--name value" alike for the two options with a value.
        std::string name = argument;
        std::optional<std::string> value;
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        if ((name == "--help" || name == "-h") && !value) {
            line.What = CommandLine::Action::Help;
            return line;
        } else if (name == "--version" && !value) {
            line.What = CommandLine::Action::Version;
            return line;
        } else if (name == "--jobs") {
            const auto text = takeValue();
            if (!text) return Usage("--jobs needs a number of workers");
            const auto jobs = Count(*text, 1, kMostJobs);
            if (!jobs)
                return Usage("--jobs must be a whole number from 1 to " +
                             std::to_string(kMostJobs) + ", not \"" + *text + "\"");
            line.Options.Jobs = static_cast<unsigned>(*jobs);
        } else if (name == "--max-line-bytes") {
            const auto text = takeValue();
            if (!text) return Usage("--max-line-bytes needs a number of bytes");
            // At most 1 GiB: a line is held whole in memory.
            const auto bytes = Count(*text, 1, std::size_t{1} << 30);
            if (!bytes)
                return Usage(
                    "--max-line-bytes must be a whole number from 1 to 1073741824, not \"" + *text +
                    "\"");
            line.Options.MaxLineBytes = static_cast<std::size_t>(*bytes);
        } else if (name == "--database") {
            const auto path = takeValue();
            if (!path || path->empty()) return Usage("--database needs a PATH");
            match.DatabasePath = *path;
        } else if (name == "--target") {
            const auto kind = takeValue();
            if (!kind) return Usage("--target needs one of safety, mid, long, all");
            targetGiven = true;
            match.AllTargets = *kind == "all";
            if (!match.AllTargets) {
                const auto target = TargetOf(*kind);
                if (!target)
                    return Usage("--target must be safety, mid, long or all, not \"" + *kind +
                                 "\"");
                match.TargetKind = *target;
            }
        } else if (name == "--csv" && !value) {
            line.Options.CsvInput = true;
        } else if (name == "--input") {
            const auto form = takeValue();
            line.Options.CsvInput = form == "csv";
            line.Options.Workbook.reset();
            if (form == "xlsx") {
                line.Options.Workbook = workbook::WorkbookForm::Xlsx;
            } else if (form == "ods") {
                line.Options.Workbook = workbook::WorkbookForm::Ods;
            } else if (form != "csv" && form != "json") {
                return Usage("--input must be xlsx, ods, csv or json" +
                             (form ? ", not \"" + *form + "\"" : std::string()));
            }
            inputGiven = true;
        } else if (name == "--sheet") {
            const auto sheet = takeValue();
            if (!sheet || sheet->empty()) return Usage("--sheet needs the NAME of a sheet");
            line.Options.Sheet = *sheet;
        } else if (name == "--output") {
            const auto form = takeValue();
            if (form == "csv") {
                line.Options.Output = OutputForm::Csv;
            } else if (form == "json") {
                line.Options.Output = OutputForm::Json;
            } else if (form == "summary") {
                line.Options.Output = OutputForm::Summary;
            } else {
                return Usage("--output must be csv, json or summary" +
                             (form ? ", not \"" + *form + "\"" : std::string()));
            }
        } else if (name == "--decimal-mark") {
            const auto mark = takeValue();
            if (mark == "comma") {
                line.Options.Mark = spreadsheet::DecimalMark::Comma;
            } else if (mark == "point") {
                line.Options.Mark = spreadsheet::DecimalMark::Point;
            } else {
                return Usage("--decimal-mark must be comma or point" +
                             (mark ? ", not \"" + *mark + "\"" : std::string()));
            }
        } else if (name == "--top") {
            const auto text = takeValue();
            if (!text) return Usage("--top needs a number of universities");
            const auto top = Count(*text, 1, kMostTop);
            if (!top)
                return Usage("--top must be a whole number from 1 to " + std::to_string(kMostTop) +
                             ", not \"" + *text + "\"");
            match.Top = static_cast<unsigned>(*top);
        } else if (name == "--sort") {
            const auto key = takeValue();
            if (key == "reputation") {
                match.Order = UniversityOrder::Reputation;
            } else if (key == "quantitative") {
                match.Order = UniversityOrder::Quantitative;
            } else if (key == "acceptance") {
                match.Order = UniversityOrder::Acceptance;
            } else {
                return Usage("--sort must be reputation, quantitative or acceptance" +
                             (key ? ", not \"" + *key + "\"" : std::string()));
            }
        } else if (name == "--explain" && !value) {
            match.Explain = true;
        } else if (name == "--report") {
            const auto directory = takeValue();
            if (!directory || directory->empty()) return Usage("--report needs a DIR");
            match.ReportDirectory = *directory;
        } else if (name == "--title-column" || name == "--hide-column") {
            const auto column = takeValue();
            if (!column || column->empty()) return Usage(name + " needs a column's NAME");
            if (name == "--title-column") {
                match.TitleColumn = *column;
            } else {
                match.HiddenColumns.push_back(*column);
            }
        } else if (name == "--force" && !value) {
            line.Options.ForceReport = true;
        } else if (name == "--match-reputation" && !value) {
            match.MatchReputation = true;
        } else if (name == "--match-expenditure" && !value) {
            match.MatchExpenditure = true;
        } else if (name == "--query-only" && !value) {
            match.QueryOnly = true;
        } else {
            return Usage("unknown option \"" + argument + "\"");
        }
    }
    EvalOptions& options = line.Options;
    if (file) options.File = *file;
    if (!inputGiven && !options.CsvInput) {
        if (EndsWith(options.File, ".csv")) options.CsvInput = true;
        if (EndsWith(options.File, ".xlsx")) options.Workbook = workbook::WorkbookForm::Xlsx;
        if (EndsWith(options.File, ".ods")) options.Workbook = workbook::WorkbookForm::Ods;
    }
    if (options.CsvInput) options.Workbook.reset();
    if (options.Sheet && !options.Workbook) {
        return Usage("--sheet names a sheet of a workbook: the input is no .xlsx or .ods");
    }
    const bool sheetInput = options.CsvInput || options.Workbook;
    if (!options.Output) options.Output = sheetInput ? OutputForm::Csv : OutputForm::Json;
    if (match.AllTargets && match.QueryOnly && options.Output == OutputForm::Csv) {
        return Usage(
            "--target all writes one CSV row per university, so it needs the database: "
            "leave out --query-only, or add --output json");
    }
    if (options.Output == OutputForm::Summary) {
        if (targetGiven && !match.AllTargets)
            return Usage("--output summary counts every target at once: leave out --target");
        if (match.QueryOnly)
            return Usage(
                "--output summary counts universities, so it needs the database: "
                "leave out --query-only");
        match.AllTargets = true;
    }
    if (match.ReportDirectory) {
        if (targetGiven && !match.AllTargets)
            return Usage("--report lists every target at once: leave out --target");
        if (match.QueryOnly)
            return Usage(
                "--report draws the universities, so it needs the database: "
                "leave out --query-only");
        match.AllTargets = true;
    }
    if ((match.TitleColumn || !match.HiddenColumns.empty()) && !match.ReportDirectory)
        return Usage(
            "--title-column and --hide-column choose what the report's pages show: add "
            "--report DIR");
    if (match.Order != UniversityOrder::Query && !match.AllTargets) {
        return Usage("--sort orders the universities of every target at once: add --target all");
    }
    // The why-counts are one more query per target: only when they are shown.
    match.CountWhy = !match.QueryOnly && (match.Explain || options.Output == OutputForm::Summary);
    // So is what would change the list, which the report's pages show too.
    match.WhatIf = match.CountWhy || (!match.QueryOnly && match.ReportDirectory);
    return line;
}

}  // namespace telvaro::eval::run
