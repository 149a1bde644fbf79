#pragma once

// Credentials git asked for and could not get. Git runs with terminal
// prompts off and an askpass script that answers only from a credential
// staged beforehand, so a missing credential shows as a failed command whose
// text says what git wanted. Such a failure becomes the window's one pending
// prompt; the user's answer is staged on the retried operation's effect, and
// never kept in the model.

#include "state/model/app.h"
#include "state/msg/message.h"

#include <optional>
#include <string_view>

namespace state::reducer {

/// What git's text says it asked for, if it asked for a credential at all.
std::optional<AuthPromptKind> detect_auth_prompt_kind_from_message(std::string_view text);

/// The message that runs a failed command again, or none for commands that cannot simply be repeated.
std::optional<Msg> retry_msg_for_repo_command(RepoId repo_id, RepoCommandKind const& command);

/// The prompt a failed operation raises when its error shows that git asked for a credential.
std::optional<AuthPromptState> auth_prompt(foundation::Error const& error, AuthRetryOperation operation);

/// Shows the prompt (a sign-in request becomes a notification instead) and forgets any staged credential.
void raise_auth_prompt(AppState& state, std::optional<AuthPromptState> prompt);

}
