#include "foundation/auth/askpass_script.h"

namespace foundation::auth::askpass::script {

std::string_view text()
{
    // Indirect variables are read with printenv rather than eval, so no text
    // from the environment or the prompt is ever parsed by the shell.
    static constexpr std::string_view body = R"SCRIPT(#!/bin/sh
# Answers git and ssh prompts for one git command run by Quillmere.
# Every answer comes from this process's environment; this file holds none.
prompt=$1
lower=$(printf '%s' "$prompt" | tr 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' 'abcdefghijklmnopqrstuvwxyz')

log_prompt() {
    if [ -n "$1" ]; then
        printf '%s\n' "$prompt" >>"$1" 2>/dev/null
    fi
}

answer() {
    printf '%s\n' "$1"
    exit 0
}

decline() {
    printf '\n'
    exit 0
}

count_or_zero() {
    case $1 in
    '' | *[!0-9]*) printf '0' ;;
    *) printf '%s' "$1" ;;
    esac
}

# The first linked account whose host the prompt names answers; none: return.
answer_from_linked_accounts() {
    count=$(count_or_zero "${QUILLMERE_AUTH_ACCOUNT_COUNT-}")
    i=0
    while [ "$i" -lt "$count" ] 2>/dev/null; do
        host=$(printenv "QUILLMERE_AUTH_ACCOUNT_HOST_$i")
        if [ -n "$host" ]; then
            case $lower in
            *"$host"*)
                case $lower in
                *"username"*) answer "$(printenv "QUILLMERE_AUTH_ACCOUNT_USERNAME_$i")" ;;
                esac
                answer "$(printenv "QUILLMERE_AUTH_ACCOUNT_SECRET_$i")"
                ;;
            esac
        fi
        i=$((i + 1))
    done
}

case $lower in
*"authenticity of host"* | *"continue connecting"* | *"yes/no"* | *"fingerprint"*)
    log_prompt "${QUILLMERE_ASKPASS_PROMPT_LOG-}"
    ;;
esac
case $lower in
*"passphrase"*)
    log_prompt "${QUILLMERE_ASKPASS_PASSPHRASE_PROMPT_LOG-}"
    ;;
esac

case ${QUILLMERE_AUTH_KIND-} in
username_password)
    host=${QUILLMERE_AUTH_HOST-}
    if [ -n "$host" ]; then
        case $lower in
        *"$host"*) ;;
        *) decline ;;
        esac
    fi
    case $lower in
    *"username"*) answer "${QUILLMERE_AUTH_USERNAME-}" ;;
    esac
    answer "${QUILLMERE_AUTH_SECRET-}"
    ;;
linked_accounts)
    answer_from_linked_accounts
    decline
    ;;
passphrase_cached)
    count=$(count_or_zero "${QUILLMERE_AUTH_CACHE_SIZE-}")
    i=0
    while [ "$i" -lt "$count" ] 2>/dev/null; do
        cached=$(printenv "QUILLMERE_AUTH_CACHE_PROMPT_$i")
        if [ "$cached" = "$prompt" ]; then
            answer "$(printenv "QUILLMERE_AUTH_CACHE_SECRET_$i")"
        fi
        i=$((i + 1))
    done
    answer_from_linked_accounts
    decline
    ;;
host_verification)
    case $lower in
    *"continue connecting"* | *"yes/no"* | *"fingerprint"*) answer "${QUILLMERE_AUTH_SECRET-}" ;;
    esac
    decline
    ;;
*)
    answer "${QUILLMERE_AUTH_SECRET-}"
    ;;
esac
)SCRIPT";
    return body;
}

}
