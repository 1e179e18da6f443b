// A MATLAB-language session in memory: values by name (a field path is one name), the texts
// evaluated and the replies queued for them (none queued: success without output).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "plugins/matlab_session.h"

class FakeMatlabSession : public kw::plugins::IMatlabSession {
 public:
  FakeMatlabSession() : previous_(kw::plugins::SetMatlabSession(this)) {}
  ~FakeMatlabSession() override { kw::plugins::SetMatlabSession(previous_); }
  FakeMatlabSession(const FakeMatlabSession&) = delete;
  FakeMatlabSession& operator=(const FakeMatlabSession&) = delete;

  bool Put(const std::string& name, const kw::plugins::MatlabValue& value, std::string&) override {
    values[name] = value;
    return true;
  }
  bool Get(const std::string& name, kw::plugins::MatlabValue& value, std::string& error) override {
    const auto found = values.find(name);
    if (found == values.end()) {
      error = "'" + name + "' undefined";
      return false;
    }
    value = found->second;
    return true;
  }
  kw::plugins::SessionReply Evaluate(const std::string& text) override {
    evaluated.push_back(text);
    if (replies.empty()) return {true, "", "", ""};
    kw::plugins::SessionReply reply = replies.front();
    replies.pop_front();
    return reply;
  }

  std::map<std::string, kw::plugins::MatlabValue> values;
  std::vector<std::string> evaluated;
  std::deque<kw::plugins::SessionReply> replies;

 private:
  kw::plugins::IMatlabSession* previous_;
};
