// Reads the simulated network's settings file.
#include "engine/services/ads_settings.h"

#include "engine/services/settings_reader.h"

namespace hw::ads {

void readAdsSettings(const std::string& text, const std::string& file, AdsSettings& s,
                     std::vector<LoadError>& errors) {
  SettingsReader r(file, errors);
  auto root = r.parse(text);
  // Text that does not parse leaves the settings as the caller passed them.
  if (!root) return;
  // Building this table reads nothing; the handlers are stored for the map call at the end. They
  // hold references to the reader and the settings, so the table must not outlive this function.
  std::vector<SettingsReader::KeyReader> keys = {
      {"initializeLatency",
       [&](const DataNode& v) { r.number(v, "initializeLatency", 0, 3600, s.initializeLatency); }},
      {"rewardAfter",
       [&](const DataNode& v) { r.number(v, "rewardAfter", 0, 3600, s.rewardAfter); }},
      {"reward",
       [&](const DataNode& v) {
         r.map(v, "reward",
               {{"type", [&](const DataNode& x) { r.text(x, "reward.type", s.reward.type); }},
                {"amount", [&](const DataNode& x) {
                   r.number(x, "reward.amount", 0, 1e9, s.reward.amount);
                 }}});
       }},
      {"paidValue",
       [&](const DataNode& v) {
         r.map(v, "paidValue",
               {{"currencyCode",
                 [&](const DataNode& x) {
                   r.text(x, "paidValue.currencyCode", s.paidValue.currencyCode);
                 }},
                {"valueMicros", [&](const DataNode& x) {
                   // Read through a local because the reader fills a double while the setting is a
                   // 64-bit integer, which is assigned only if the read succeeds. The cast drops
                   // any fraction (1500.7 becomes 1500), and the 1e15 limit stays below 2^53, so
                   // whole amounts convert exactly.
                   double micros = 0;
                   if (r.number(x, "paidValue.valueMicros", 0, 1e15, micros))
                     s.paidValue.value = static_cast<std::int64_t>(micros);
                 }}});
       }},
  };
  // A format added to kAllFormats gets its section here without further code, provided toString
  // gives it a name of its own.
  for (AdFormat format : kAllFormats) {
    const std::string name = toString(format);
    FormatSettings& f = s.of(format);
    // The name is captured by value because the string ends with each loop pass, before the
    // handler runs. The reference f may be captured as such: it refers to an object that outlives
    // the loop. For the rewarded format the paths passed on are "rewarded.fill",
    // "rewarded.latency" and so on.
    keys.push_back(
        {name, [&r, &f, name](const DataNode& v) {
           r.map(v, name,
                 {{"fill", [&](const DataNode& x) { r.number(x, name + ".fill", 0, 1, f.fill); }},
                  {"latency",
                   [&](const DataNode& x) { r.number(x, name + ".latency", 0, 3600, f.latency); }},
                  {"jitter",
                   [&](const DataNode& x) { r.number(x, name + ".jitter", 0, 3600, f.jitter); }},
                  {"showFailure",
                   [&](const DataNode& x) {
                     r.number(x, name + ".showFailure", 0, 1, f.showFailure);
                   }},
                  {"autoClose", [&](const DataNode& x) {
                     r.number(x, name + ".autoClose", 0, 3600, f.autoClose);
                   }}});
         }});
  }
  // Runs last, once the table holds both the fixed keys and the format sections; the root has an
  // empty path.
  r.map(*root, "", keys);
}

}  // namespace hw::ads
