/*
 * Turns each handled request into a JSON entry and appends it under a mutex to a list. received
 * returns a copy of that list and clear empties it. When the relay's raw bytes hold a complete
 * head, the head and body come from them byte for byte and the header order comes from that head.
 * Otherwise the library's parsed request is used. Bytes that are not UTF-8 are stored as base64
 * under the key with "Base64" added.
 */
#include "Recorder.h"

#include <chrono>

namespace {

bool isUtf8(const std::string &bytes)
{
    // Serializing a string throws when it is not valid UTF-8, and that throw is used here as the
    // test.
    try {
        (void)nlohmann::json(bytes).dump();
        return true;
    } catch (const nlohmann::json::exception &) {
        return false;
    }
}

std::string base64(const std::string &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Each full group of 3 bytes becomes 4 characters. For "Man", n is 0x4D616E, which gives the
    // indices 19, 22, 5 and 46, so "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += {alphabet[n >> 18], alphabet[n >> 12 & 63], alphabet[n >> 6 & 63], alphabet[n & 63]};
    }
    // One or two leftover bytes are padded with "=" to a full group of four.
    if (i + 1 == bytes.size()) {
        const unsigned n = (unsigned char)bytes[i] << 16;
        out += {alphabet[n >> 18], alphabet[n >> 12 & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {alphabet[n >> 18], alphabet[n >> 12 & 63], alphabet[n >> 6 & 63], '='};
    }
    return out;
}

// Bytes as text when they are UTF-8, else as base64 under a key of their own.
void putBytes(nlohmann::json &entry, const std::string &key, const std::string &bytes)
{
    if (isUtf8(bytes))
        entry[key] = bytes;
    else
        entry[key + "Base64"] = base64(bytes);
}

// Header lines in the order they came, from the raw head; without it (TLS) in the library's order.
nlohmann::json headerList(const httplib::Request &request, const std::string &head)
{
    nlohmann::json headers = nlohmann::json::array();
    if (head.empty()) {
        for (const auto &[name, value] : request.headers)
            headers.push_back({name, value});
        return headers;
    }
    // Reading starts after the first CRLF, which skips the request line. The head's closing empty
    // line has no colon, so it adds nothing.
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos && start + 2 < head.size()) {
        start += 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // Only spaces after the colon are skipped. Tabs and trailing spaces stay in the value.
            const std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
            headers.push_back({line.substr(0, colon), valueStart == std::string::npos ? "" : line.substr(valueStart)});
        }
        start = end;
    }
    return headers;
}

} // namespace

void Recorder::record(const std::string &route, const httplib::Request &request, const std::string &raw,
                      const std::optional<std::string> &rejection, const std::optional<std::string> &fault)
{
    // Read first, so atMs is the time of arrival rather than the time the entry was finished.
    const auto arrival = std::chrono::steady_clock::now().time_since_epoch();
    nlohmann::json entry;
    entry["route"] = route;
    entry["method"] = request.method;
    entry["target"] = request.target;
    const std::size_t headEnd = raw.find("\r\n\r\n");
    // Raw bytes that are empty or hold no complete head make the entry fall back to the library's
    // headers and body, with rawHead set to null.
    const std::string head = headEnd == std::string::npos ? std::string() : raw.substr(0, headEnd + 4);
    entry["rawHead"] = head.empty() ? nlohmann::json() : nlohmann::json(head);
    entry["headers"] = headerList(request, head);
    // The body is every byte after the head's blank line, exactly as the client sent it.
    putBytes(entry, "body", head.empty() ? request.body : raw.substr(head.size()));
    nlohmann::json parts = nlohmann::json::array();
    for (const auto &[name, part] : request.files) {
        nlohmann::json p{{"name", part.name}, {"filename", part.filename}, {"contentType", part.content_type},
                         {"size", part.content.size()}};
        putBytes(p, "content", part.content);
        parts.push_back(std::move(p));
    }
    entry["parts"] = std::move(parts);
    entry["rejected"] = rejection ? nlohmann::json(*rejection) : nlohmann::json();
    entry["fault"] = fault ? nlohmann::json(*fault) : nlohmann::json();
    entry["atMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(arrival).count();
    std::lock_guard lock(m_mutex);
    m_received.push_back(std::move(entry));
}

nlohmann::json Recorder::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void Recorder::clear()
{
    std::lock_guard lock(m_mutex);
    // Reset to an empty array so that received always returns an array.
    m_received = nlohmann::json::array();
}
