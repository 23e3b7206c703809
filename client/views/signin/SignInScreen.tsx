// The sign-in card: identifier and password, the guest preview link and the theme button.
import { Eye, EyeOff, Moon, Sun } from "lucide-preact";
import type { JSX } from "preact";
import { startGuestPreview, submitSignIn } from "../../data/sessionFlow";
import {
  signInBusy,
  signInError,
  signInIdentifier,
  signInPassword,
  signInShowPassword,
  theme,
} from "../../data/state";
import { toggleTheme } from "../../theme/theme";
import { IconButton } from "../common/IconButton";
import "./signin.css";

function submit(event: JSX.TargetedEvent<HTMLFormElement>): void {
  event.preventDefault();
  if (signInBusy.value) return;
  void submitSignIn();
}

export function SignInScreen() {
  const dark = theme.value === "dark";
  const busy = signInBusy.value;
  const shown = signInShowPassword.value;
  return (
    <div class="signin-screen" data-testid="signin-screen">
      <IconButton
        icon={dark ? Sun : Moon}
        title={dark ? "Светлая тема" : "Тёмная тема"}
        class="signin-theme"
        onClick={toggleTheme}
        testId="signin-theme"
      />
      <form class="signin-card" onSubmit={submit} noValidate data-testid="signin-form">
        <img class="signin-logo" src="/velk_mark_light.png" alt="VELK" width={56} height={56} />
        <h1 class="signin-title">VELK Messenger</h1>
        <p class="signin-subtitle">Вход через ваш единый аккаунт на сайте</p>
        {signInError.value && (
          <div class="error-box" role="alert" data-testid="signin-error">
            {signInError.value}
          </div>
        )}
        <label class="signin-label">
          <span>Email, никнейм или телефон</span>
          <input
            class="field"
            type="text"
            name="username"
            autoComplete="username"
            placeholder="user@example.com, @nick или +7..."
            value={signInIdentifier.value}
            onInput={(event) => (signInIdentifier.value = event.currentTarget.value)}
            data-testid="signin-identifier"
          />
        </label>
        <div class="signin-label">
          <label for="signin-password">Пароль</label>
          <span class="signin-password">
            <input
              id="signin-password"
              class="field"
              type={shown ? "text" : "password"}
              name="password"
              autoComplete="current-password"
              placeholder="Введите пароль"
              value={signInPassword.value}
              onInput={(event) => (signInPassword.value = event.currentTarget.value)}
              data-testid="signin-password"
            />
            <button
              type="button"
              class="signin-password__toggle"
              title={shown ? "Скрыть пароль" : "Показать пароль"}
              aria-label={shown ? "Скрыть пароль" : "Показать пароль"}
              aria-pressed={shown}
              data-testid="signin-show-password"
              onClick={() => (signInShowPassword.value = !shown)}
            >
              {shown ? <EyeOff size={16} /> : <Eye size={16} />}
            </button>
          </span>
        </div>
        <button
          type="submit"
          class="btn-primary signin-submit"
          disabled={busy}
          data-testid="signin-submit"
        >
          {busy ? "Вход..." : "Войти"}
        </button>
        <button
          type="button"
          class="signin-guest"
          onClick={startGuestPreview}
          data-testid="signin-guest"
        >
          Открыть предпросмотр интерфейса без входа
        </button>
      </form>
    </div>
  );
}
