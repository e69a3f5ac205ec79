// Builds the help documents from their text sources (markup in Markup.h):
//   veltrona-helpdoc [--pictures DIR] pdf SOURCE OUT.pdf
//   veltrona-helpdoc [--pictures DIR] html OUT.html MAIN [MORE...]
// A picture line whose file is not in DIR yet is left out and named on the standard output.
#include "HtmlOut.h"
#include "Markup.h"
#include "PdfOut.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

helpdoc::Document load(const std::string& source, const std::filesystem::path& pictures) {
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + source);
    try {
        auto doc = helpdoc::parse(in, pictures);
        for (const auto& missing : doc.missingPictures)
            std::cout << "helpdoc: " << source << ": picture " << missing
                      << " not taken yet, left out\n";
        return doc;
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": " + e.what());
    }
}

int usage() {
    std::cerr << "usage: veltrona-helpdoc [--pictures DIR] pdf SOURCE OUT.pdf\n"
                 "       veltrona-helpdoc [--pictures DIR] html OUT.html MAIN [MORE...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path pictures = ".";
    if (args.size() >= 2 && args[0] == "--pictures") {
        pictures = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    try {
        if (args.size() == 3 && args[0] == "pdf") {
            helpdoc::writePdf(load(args[1], pictures), args[2]);
            return 0;
        }
        if (args.size() >= 3 && args[0] == "html") {
            std::vector<helpdoc::Document> docs;
            for (std::size_t i = 2; i < args.size(); ++i)
                docs.push_back(load(args[i], pictures));
            helpdoc::writeHtml(docs.front().title, docs, args[1]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "veltrona-helpdoc: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
