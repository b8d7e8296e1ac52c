/*
 * Reads and writes a project's save files as plain text and changes a saved number in that text.
 * Reading and writing both pass the text through the same EncryptText call.
 */
#include "support/SaveFileText.h"

#include "90.Utility/Foundation/NEncrypt.h"

namespace tdl::test {

std::string ReadSaveText(const TempProject& project, std::string_view storedFile, TempProject::Where where) {
    std::string text = project.Read(storedFile, where);
    NEncrypt::EncryptText(text, -1);
    return text;
}

void WriteSaveText(const TempProject& project, std::string_view storedFile, std::string text,
                   TempProject::Where where) {
    NEncrypt::EncryptText(text, -1);
    project.Write(storedFile, text, where);
}

bool SetSavedNumber(std::string& text, std::string_view name, int value) {
    // Both attributes are searched from the element's name on, so their order does not matter:
    // with 12, literal="3" number="3" becomes literal="12" number="12".
    const std::size_t element = text.find("name=\"" + std::string(name) + "\"");
    if (element == std::string::npos) return false;
    for (const std::string attribute : {"literal=\"", "number=\""}) {
        const std::size_t at = text.find(attribute, element);
        if (at == std::string::npos) return false;
        const std::size_t start = at + attribute.size();
        text.replace(start, text.find('"', start) - start, std::to_string(value));
    }
    return true;
}

}  // namespace tdl::test
