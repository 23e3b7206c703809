// Texts posted in place of features the client does not carry out itself.
export const CALL_TEXT = "📞 Инициирован защищённый звонок";
export const P2P_FILE_TEXT = "📎 Отправлен файл (P2P)";
export const VOICE_TEXT = "🎤 Голосовое сообщение (0:04)";
