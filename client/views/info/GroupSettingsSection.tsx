import { groupSettingsForm, type GroupSettingsForm } from "../../data/state";
import { saveGroupSettings } from "../../data/groupInfoActions";

type Permission = keyof GroupSettingsForm["permissions"];

const VISIBILITY = [
  ["private", "Закрытая"],
  ["open", "Открытая"],
] as const;
const JOIN_MODES = [
  ["invite", "Вход: только по приглашению"],
  ["approval", "Вход: по заявке"],
  ["free", "Вход: свободный"],
] as const;
const HISTORY = [
  ["since_join", "История: с момента вступления"],
  ["all", "История: вся история"],
] as const;
const PERMISSIONS: readonly [Permission, string][] = [
  ["send_messages", "Отправлять сообщения"],
  ["send_media", "Отправлять медиа и файлы"],
  ["add_reactions", "Ставить реакции"],
  ["add_comments", "Писать комментарии"],
  ["invite_users", "Приглашать участников"],
];

function edit(change: Partial<GroupSettingsForm>) {
  groupSettingsForm.value = { ...groupSettingsForm.value, ...change };
}

function Select(props: {
  testId: string;
  options: readonly (readonly [string, string])[];
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <select
      class="field"
      data-testid={props.testId}
      value={props.value}
      onChange={(e) => props.onChange(e.currentTarget.value)}
    >
      {props.options.map(([value, label]) => (
        <option key={value} value={value}>
          {label}
        </option>
      ))}
    </select>
  );
}

function Check(props: {
  testId: string;
  label: string;
  checked: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <label class="info-check">
      <input
        type="checkbox"
        data-testid={props.testId}
        checked={props.checked}
        onChange={(e) => props.onChange(e.currentTarget.checked)}
      />
      {props.label}
    </label>
  );
}

export function GroupSettingsSection(props: { accessChoices: boolean; topicsSwitch: boolean }) {
  const form = groupSettingsForm.value;
  return (
    <div class="info-section info-section--divided" data-testid="info-settings">
      <h3 class="info-heading">Настройки чата</h3>
      <input
        class="field"
        placeholder="Название"
        data-testid="settings-title"
        value={form.title}
        onInput={(e) => edit({ title: e.currentTarget.value })}
      />
      <textarea
        class="field info-textarea"
        rows={2}
        placeholder="Описание чата"
        data-testid="settings-description"
        value={form.description}
        onInput={(e) => edit({ description: e.currentTarget.value })}
      />
      {props.accessChoices && (
        <>
          <Select
            testId="settings-visibility"
            options={VISIBILITY}
            value={form.visibility}
            onChange={(visibility) => edit({ visibility })}
          />
          <Select
            testId="settings-join-mode"
            options={JOIN_MODES}
            value={form.joinMode}
            onChange={(joinMode) => edit({ joinMode })}
          />
          <Select
            testId="settings-history"
            options={HISTORY}
            value={form.historyPolicy}
            onChange={(historyPolicy) => edit({ historyPolicy })}
          />
        </>
      )}
      <Check
        testId="settings-comments"
        label="Разрешить комментарии к сообщениям"
        checked={form.commentsEnabled}
        onChange={(commentsEnabled) => edit({ commentsEnabled })}
      />
      {props.topicsSwitch && (
        <Check
          testId="settings-topics"
          label="Включить темы (вкладки) в группе"
          checked={form.topicsEnabled}
          onChange={(topicsEnabled) => edit({ topicsEnabled })}
        />
      )}
      <h4 class="info-subheading">Права доступа участников</h4>
      {PERMISSIONS.map(([key, label]) => (
        <Check
          key={key}
          testId={`settings-perm-${key}`}
          label={label}
          checked={form.permissions[key]}
          onChange={(on) =>
            edit({ permissions: { ...groupSettingsForm.value.permissions, [key]: on } })
          }
        />
      ))}
      <button
        type="button"
        class="btn-primary"
        data-testid="settings-save"
        onClick={() => void saveGroupSettings()}
      >
        Сохранить настройки
      </button>
    </div>
  );
}
