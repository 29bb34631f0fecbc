/*
 * Turns the command's arguments into a CommandLine: settings for a run, a request for the help or
 * version text, or a usage error. ParseCommandLine walks the arguments once and gathers what they
 * say in a Reading, each option handled by the rule that a table or FlagOf finds for its name.
 * Rules judge one value by itself and return an error text or nothing. Settle runs after the last
 * argument, fills in the forms that file names imply and refuses combinations that do not fit
 * together. The first error ends the parsing, and so does a help or version request.
 */
#include "eval/run/Options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "process/Arguments.h"
#include "telvaro/Version.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::eval::run {

using matching::Target;

// One string built from adjacent literals, so a line of the text ends only where a \n stands.
// Defaults are written out by hand: the 8 workers of DefaultJobs, for one, must be changed here
// too when the code changes.
const char* const kUsage =
    "Usage: telvaro-eval [--database PATH] [--target safety|mid|long|all]\n"
    "                    [--match-reputation] [--match-expenditure] [--query-only]\n"
    "                    [--csv] [--input xlsx|ods|csv|json] [--sheet NAME]\n"
    "                    [--decimal-mark comma|point]\n"
    "                    [--output csv|json|summary|xlsx] [--output-file NAME]\n"
    "                    [--top N]\n"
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
    "                        category's count and best universities; or xlsx:\n"
    "                        one workbook (Summary, Universities, Refused, with\n"
    "                        --explain Steps) of typed cells, never to a terminal\n"
    "  --output-file NAME    write the output to NAME (a NAME ending in .xlsx:\n"
    "                        the workbook, unless --output says otherwise)\n"
    "  --top N               the summary's best universities per category\n"
    "                        (default 3; with the summary only)\n"
    "  --sort KEY            with every target, list each category by reputation,\n"
    "                        quantitative or acceptance (most demanding first);\n"
    "                        the summary names its best universities so\n"
    "  --explain             add each figure's steps, each target's why-counts,\n"
    "                        what would change its list and its near misses\n"
    "                        (JSON, the summary and the workbook carry them)\n"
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
    // sysconf answers -1 when it cannot tell, and that must not reach the cast, where it would
    // become a huge unsigned count. One worker is the fallback.
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

// Beyond 8 workers the one reading and the one writing thread set the pace
// (bench/tools/workers.sh): more only cost memory.
unsigned DefaultJobs() {
    // On 16 online CPUs this gives 8, on 4 it gives 4. OnlineCpus never returns 0, so the result
    // is at least 1, the lowest count that --jobs accepts too.
    return std::min(OnlineCpus(), 8U);
}

namespace {

// Exact, lower-case names only: "Safety" finds nothing. "all" is not here because it is no single
// target; TargetKind deals with it before it asks.
std::optional<Target> TargetOf(std::string_view name) {
    if (name == "safety") return Target::Safety;
    if (name == "mid") return Target::MidRange;
    if (name == "long") return Target::LongShot;
    return std::nullopt;
}

// A whole number from min to max, nothing else.
std::optional<unsigned long long> Count(const std::string& text, unsigned long long min,
                                        unsigned long long max) {
    // from_chars skips no blanks and takes no plus sign, and for an unsigned type no minus sign
    // either, so " 5", "+5" and "-5" all fail.
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    // Three ways to fail besides the range: no digits or a number too big for the type sets ec,
    // and trailing text leaves ptr short of the end. "12x" parses as 12 but stops at the x, so it
    // is refused; an empty text is refused as well.
    if (parsed.ec != std::errc{} || parsed.ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// Both limits are used for the check and for the error's wording, so the two cannot drift apart.
// They also keep the values small enough for the casts to unsigned in Jobs and Top.
constexpr unsigned long long kMostJobs = 1024;
constexpr unsigned long long kMostTop = 50;

bool EndsWith(const std::string& file, std::string_view ending) {
    // The size must be strictly greater, which keeps substr's start within the name and means that
    // a file called just ".csv" does not count as having the ending. For "class.CSV" the last 4 of
    // 9 characters are compared, and case does not matter.
    return file.size() > ending.size() &&
           text::EqualsIgnoringCase(std::string_view(file).substr(file.size() - ending.size()),
                                    ending);
}

// Starts from a fresh CommandLine, so the result carries the error but none of the options read
// before it.
CommandLine Usage(std::string error) {
    CommandLine line;
    line.What = CommandLine::Action::UsageError;
    line.Error = std::move(error);
    return line;
}

}  // namespace

namespace {

// What the options said so far.
struct Reading {
    // What stays at Run until an option or an error changes it; ParseCommandLine relies on that to
    // know whether to read on.
    CommandLine line;
    // Kept apart from the options until Settle, so that a second operand can be told from the
    // first and both named in the error.
    std::optional<std::string> file;
    // The three flags record that an option was given, which its value alone cannot show: --target
    // mid asks for the same target as no --target at all, yet only the first conflicts with a
    // summary or a report.
    bool targetGiven = false;
    bool inputGiven = false;
    bool topGiven = false;
};

// An option's effect on the reading: nothing, or the usage error it makes.
using Refusal = std::optional<std::string>;
using OptionRule = Refusal (*)(Reading& reading, const std::string& value);

// For options whose value must be present: ReadOption answers a missing one with Missing, so Apply
// is called only with a value, though that may be an empty string.
struct OptionEntry {
    const char* Name;
    const char* Missing;  // the error when the value is missing; null for an option without one
    OptionRule Apply;
};

// The tail of an error about a choice. With "pdf" given it reads `, not "pdf"`; with no value it
// is empty, and the message just lists the choices.
std::string Not(const std::optional<std::string>& given) {
    return given ? ", not \"" + *given + "\"" : std::string();
}

Refusal Jobs(Reading& r, const std::string& text) {
    const auto jobs = Count(text, 1, kMostJobs);
    if (!jobs)
        return "--jobs must be a whole number from 1 to " + std::to_string(kMostJobs) + ", not \"" +
               text + "\"";
    // The cast loses nothing, as Count has held the number to 1024 at most.
    r.line.Options.Jobs = static_cast<unsigned>(*jobs);
    return std::nullopt;
}

Refusal MaxLineBytes(Reading& r, const std::string& text) {
    // At most 1 GiB: a line is held whole in memory.
    const auto bytes = Count(text, 1, std::size_t{1} << 30);
    // The 1073741824 in this message is the 1 << 30 above written out; change them together.
    if (!bytes)
        return "--max-line-bytes must be a whole number from 1 to 1073741824, not \"" + text + "\"";
    r.line.Options.MaxLineBytes = static_cast<std::size_t>(*bytes);
    return std::nullopt;
}

Refusal Database(Reading& r, const std::string& path) {
    // A missing value never gets here, but an empty one can, for instance from a quoted shell
    // variable that is not set. The other options that take a name or path refuse it in the same
    // way.
    if (path.empty()) return "--database needs a PATH";
    r.line.Options.Match.DatabasePath = path;
    return std::nullopt;
}

Refusal TargetKind(Reading& r, const std::string& kind) {
    MatchOptions& match = r.line.Options.Match;
    // Set for "all" too. Settle looks at this flag together with AllTargets, so --target all
    // passes where a single target is refused.
    r.targetGiven = true;
    // Assigned either way rather than only switched on, so the last --target wins: "--target all
    // --target long" ends with AllTargets false and the long target.
    match.AllTargets = kind == "all";
    if (match.AllTargets) return std::nullopt;
    const auto target = TargetOf(kind);
    if (!target) return "--target must be safety, mid, long or all, not \"" + kind + "\"";
    match.TargetKind = *target;
    return std::nullopt;
}

Refusal Input(Reading& r, const std::optional<std::string>& form) {
    EvalOptions& options = r.line.Options;
    // Both settings are cleared or set anew by each --input, so a later one replaces an earlier
    // one, and also an earlier --csv. "json" needs no branch of its own: it is what remains when
    // neither setting is on.
    options.CsvInput = form == "csv";
    options.Workbook.reset();
    if (form == "xlsx") {
        options.Workbook = workbook::WorkbookForm::Xlsx;
    } else if (form == "ods") {
        // An absent value equals none of the names, so it passes the comparisons above and ends in
        // the error below, where Not adds nothing.
        options.Workbook = workbook::WorkbookForm::Ods;
    } else if (form != "csv" && form != "json") {
        return "--input must be xlsx, ods, csv or json" + Not(form);
    }
    // Tells Settle to leave the file's ending alone: with --input json even a FILE named class.csv
    // is read as JSON Lines.
    r.inputGiven = true;
    return std::nullopt;
}

Refusal Sheet(Reading& r, const std::string& sheet) {
    if (sheet.empty()) return "--sheet needs the NAME of a sheet";
    r.line.Options.Sheet = sheet;
    return std::nullopt;
}

Refusal Output(Reading& r, const std::optional<std::string>& form) {
    if (form == "csv") {
        r.line.Options.Output = OutputForm::Csv;
        r.line.Options.WorkbookOutput = false;
    } else if (form == "json") {
        r.line.Options.Output = OutputForm::Json;
    } else if (form == "summary") {
        r.line.Options.Output = OutputForm::Summary;
    } else if (form == "xlsx") {
        // The workbook is the summary form plus a flag, not a form of its own. Settle's rules for
        // the summary therefore hold for it as well, and only the wording of the errors looks at
        // the flag.
        r.line.Options.Output = OutputForm::Summary;
        r.line.Options.WorkbookOutput = true;
    } else {
        return "--output must be csv, json, summary or xlsx" + Not(form);
    }
    return std::nullopt;
}

Refusal Mark(Reading& r, const std::optional<std::string>& mark) {
    if (mark == "comma") {
        r.line.Options.Mark = spreadsheet::DecimalMark::Comma;
    } else if (mark == "point") {
        r.line.Options.Mark = spreadsheet::DecimalMark::Point;
    } else {
        return "--decimal-mark must be comma or point" + Not(mark);
    }
    return std::nullopt;
}

Refusal Top(Reading& r, const std::string& text) {
    const auto top = Count(text, 1, kMostTop);
    if (!top)
        return "--top must be a whole number from 1 to " + std::to_string(kMostTop) + ", not \"" +
               text + "\"";
    r.line.Options.Match.Top = static_cast<unsigned>(*top);
    // Lets Settle refuse --top without a summary even when the number given equals the default.
    r.topGiven = true;
    return std::nullopt;
}

Refusal Sort(Reading& r, const std::optional<std::string>& key) {
    MatchOptions& match = r.line.Options.Match;
    // No key sets UniversityOrder::Query. Settle counts on this: any other order means that --sort
    // was given, so no separate flag is needed.
    if (key == "reputation") {
        match.Order = UniversityOrder::Reputation;
    } else if (key == "quantitative") {
        match.Order = UniversityOrder::Quantitative;
    } else if (key == "acceptance") {
        match.Order = UniversityOrder::Acceptance;
    } else {
        return "--sort must be reputation, quantitative or acceptance" + Not(key);
    }
    return std::nullopt;
}

Refusal OutputFile(Reading& r, const std::string& path) {
    if (path.empty()) return "--output-file needs a NAME";
    r.line.Options.OutputFile = path;
    return std::nullopt;
}

Refusal Report(Reading& r, const std::string& directory) {
    if (directory.empty()) return "--report needs a DIR";
    r.line.Options.Match.ReportDirectory = directory;
    return std::nullopt;
}

Refusal TitleColumn(Reading& r, const std::string& column) {
    if (column.empty()) return "--title-column needs a column's NAME";
    r.line.Options.Match.TitleColumn = column;
    return std::nullopt;
}

Refusal HideColumn(Reading& r, const std::string& column) {
    if (column.empty()) return "--hide-column needs a column's NAME";
    // Each use adds a name, where a repeated --title-column replaces the one before.
    r.line.Options.Match.HiddenColumns.push_back(column);
    return std::nullopt;
}

// The options whose value is checked as the option reads it, missing or not.
using FreeRule = Refusal (*)(Reading& reading, const std::optional<std::string>& value);
// Unlike an OptionEntry, this has no text for a missing value: the rule gets the empty optional
// and words the error itself, so a missing and a wrong value both list the choices.
struct FreeEntry {
    const char* Name;
    FreeRule Apply;
};
constexpr FreeEntry kChoiceOptions[] = {
    {"--input", Input}, {"--output", Output}, {"--decimal-mark", Mark}, {"--sort", Sort}};

// A new option with a value needs a row here or in kChoiceOptions, and its lines in kUsage. Names
// must differ between the tables, since the first match decides.
constexpr OptionEntry kValueOptions[] = {
    {"--jobs", "--jobs needs a number of workers", Jobs},
    {"--max-line-bytes", "--max-line-bytes needs a number of bytes", MaxLineBytes},
    {"--database", "--database needs a PATH", Database},
    {"--target", "--target needs one of safety, mid, long, all", TargetKind},
    {"--sheet", "--sheet needs the NAME of a sheet", Sheet},
    {"--top", "--top needs a number of universities", Top},
    {"--output-file", "--output-file needs a NAME", OutputFile},
    {"--report", "--report needs a DIR", Report},
    {"--title-column", "--title-column needs a column's NAME", TitleColumn},
    {"--hide-column", "--hide-column needs a column's NAME", HideColumn},
};

// The options without a value: the flag they set.
bool* FlagOf(Reading& r, const std::string& name) {
    // The pointer leads into `r` itself, so it is good only while that reading lives; ReadOption
    // writes through it at once. Null means that the name is no flag.
    EvalOptions& options = r.line.Options;
    if (name == "--csv") return &options.CsvInput;
    if (name == "--explain") return &options.Match.Explain;
    if (name == "--force") return &options.ForceReport;
    if (name == "--match-reputation") return &options.Match.MatchReputation;
    if (name == "--match-expenditure") return &options.Match.MatchExpenditure;
    if (name == "--query-only") return &options.Match.QueryOnly;
    return nullptr;
}

// One option; Help and Version end the reading at once.
Refusal ReadOption(Reading& r, process::Arguments& arguments) {
    const std::string& name = arguments.Name();
    // Options without a value count only when bare. "--help=x" or "--csv=1" matches nothing below
    // that accepts it and ends as an unknown option.
    const bool bare = !arguments.HasInlineValue();
    if ((name == "--help" || name == "-h") && bare) {
        // Only What is set here; ParseCommandLine sees that it is no longer Run and stops.
        r.line.What = CommandLine::Action::Help;
        return std::nullopt;
    }
    if (name == "--version" && bare) {
        r.line.What = CommandLine::Action::Version;
        return std::nullopt;
    }
    for (const OptionEntry& option : kValueOptions) {
        if (name != option.Name) continue;
        const std::optional<std::string> value = arguments.TakeValue();
        // The fixed text becomes the usage error, and the rule is not called.
        if (!value) return option.Missing;
        return option.Apply(r, *value);
    }
    for (const FreeEntry& option : kChoiceOptions) {
        // The value is handed on unchecked, present or not.
        if (name == option.Name) return option.Apply(r, arguments.TakeValue());
    }
    if (bool* flag = FlagOf(r, name); flag && bare) {
        *flag = true;
        return std::nullopt;
    }
    // Quotes the argument instead of the bare name, so the user sees what was typed.
    return "unknown option \"" + arguments.Argument() + "\"";
}

// What holds only for the options together, once all are read.
CommandLine Settle(Reading r) {
    // The steps below depend on their order: first the input form, then the output form whose
    // default follows from it, then the rules that compare options with those forms. `r` is this
    // function's own copy, so it can be changed freely.
    CommandLine& line = r.line;
    const std::optional<std::string>& file = r.file;
    const bool inputGiven = r.inputGiven;
    const bool targetGiven = r.targetGiven;
    MatchOptions& match = line.Options.Match;
    EvalOptions& options = line.Options;
    if (file) options.File = *file;
    // The ending counts only when neither --input nor --csv has named a form.
    if (!inputGiven && !options.CsvInput) {
        if (EndsWith(options.File, ".csv")) options.CsvInput = true;
        if (EndsWith(options.File, ".xlsx")) options.Workbook = workbook::WorkbookForm::Xlsx;
        if (EndsWith(options.File, ".ods")) options.Workbook = workbook::WorkbookForm::Ods;
    }
    // At most one sheet form may be left. "--input xlsx --csv" reaches this point with both set,
    // and CSV wins; in the reverse order Input has already cleared CsvInput, and the workbook
    // stays.
    if (options.CsvInput) options.Workbook.reset();
    // Can be judged only now, as the workbook may come from the file's ending: --sheet goes with
    // marks.ods and is refused with marks.csv.
    if (options.Sheet && !options.Workbook) {
        return Usage("--sheet names a sheet of a workbook: the input is no .xlsx or .ods");
    }
    // A file named .xlsx is written as a workbook unless the form is given.
    if (options.OutputFile && EndsWith(*options.OutputFile, ".xlsx") && !options.Output) {
        options.Output = OutputForm::Summary;
        options.WorkbookOutput = true;
    }
    const bool sheetInput = options.CsvInput || options.Workbook;
    // From here on Output has a value, which the comparisons below rely on. A sheet gives CSV and
    // JSON Lines give JSON; the .xlsx rule above must come first, because it applies only while no
    // form is set.
    if (!options.Output) options.Output = sheetInput ? OutputForm::Csv : OutputForm::Json;
    if (match.AllTargets && match.QueryOnly && options.Output == OutputForm::Csv) {
        return Usage(
            "--target all writes one CSV row per university, so it needs the database: "
            "leave out --query-only, or add --output json");
    }
    if (options.Output == OutputForm::Summary) {
        const std::string form = options.WorkbookOutput ? "--output xlsx" : "--output summary";
        // Must be asked before AllTargets is switched on below, or a single --target would be
        // dropped without a word.
        if (targetGiven && !match.AllTargets)
            return Usage(form + " counts every target at once: leave out --target");
        if (match.QueryOnly)
            return Usage(form +
                         " counts universities, so it needs the database: leave out --query-only");
        // A summary implies every target, so --target all need not be typed. It also lets --sort
        // through further down.
        match.AllTargets = true;
    }
    if (match.ReportDirectory) {
        if (targetGiven && !match.AllTargets)
            return Usage("--report lists every target at once: leave out --target");
        if (match.QueryOnly)
            return Usage(
                "--report draws the universities, so it needs the database: "
                "leave out --query-only");
        // Like the summary, a report brings every target with it, for the main output as well as
        // for the pages.
        match.AllTargets = true;
    }
    if ((match.TitleColumn || !match.HiddenColumns.empty()) && !match.ReportDirectory)
        return Usage(
            "--title-column and --hide-column choose what the report's pages show: add "
            "--report DIR");
    if ((match.TitleColumn || !match.HiddenColumns.empty()) && !options.CsvInput)
        return Usage(
            "--title-column and --hide-column name a spreadsheet's columns: the input is "
            "JSON Lines (add --csv if it is a spreadsheet)");
    // Comes after the summary and the report have set AllTargets, so "--report DIR --sort
    // reputation" is accepted without --target all.
    if (match.Order != UniversityOrder::Query && !match.AllTargets) {
        return Usage("--sort orders the universities of every target at once: add --target all");
    }
    // An option whose form is not asked for is refused, not passed over.
    if (r.topGiven && options.Output != OutputForm::Summary) {
        return Usage(
            "--top says how many universities the summary names per category: add --output "
            "summary or --output xlsx");
    }
    // This also meets the default form: "--explain class.csv" is refused, while "--explain
    // answers.jsonl" gives JSON and passes.
    if (match.Explain && options.Output == OutputForm::Csv) {
        return Usage(
            "--explain adds each figure's steps to JSON, the summary and the workbook, not to this "
            "CSV form: add --output json, summary or xlsx");
    }
    if (options.ForceReport && !match.ReportDirectory) {
        return Usage("--force lets --report write into a DIR that exists: add --report DIR");
    }
    // The why-counts are one more query per target: only when they are shown.
    match.CountWhy = !match.QueryOnly && (match.Explain || options.Output == OutputForm::Summary);
    // So is what would change the list, which the report's pages show too.
    match.WhatIf = match.CountWhy || (!match.QueryOnly && match.ReportDirectory);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments, unsigned defaultJobs) {
    Reading reading;
    // Set before the scan, so that a --jobs among the arguments overrides it.
    reading.line.Options.Jobs = defaultJobs;
    process::Arguments scan(arguments);
    for (auto kind = scan.Next(); kind != process::Arguments::Kind::End; kind = scan.Next()) {
        if (kind == process::Arguments::Kind::Operand) {
            // One FILE at most; options may stand before or after it.
            if (reading.file)
                return Usage("more than one FILE given: \"" + *reading.file + "\", \"" +
                             scan.Argument() + "\"");
            reading.file = scan.Argument();
            continue;
        }
        // Arguments are judged from left to right and the first error wins: "--bogus --help" is a
        // usage error, "--help --bogus" prints the help.
        if (auto error = ReadOption(reading, scan)) return Usage(std::move(*error));
        // Returns without Settle, so a help or version request is answered even if the options
        // before it would not fit together, such as --force with no --report.
        if (reading.line.What != CommandLine::Action::Run) return std::move(reading.line);
    }
    return Settle(std::move(reading));
}

}  // namespace telvaro::eval::run
