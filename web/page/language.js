// The language's own highlighting: its keywords and word operators as the
// scanner knows them (read from the lexer's table when the page is bundled),
// its { comments }, numbers and names.  Names fold to lower case, as the
// scanner folds them.
import {StreamLanguage, HighlightStyle, syntaxHighlighting} from '@codemirror/language';
import {tags} from '@lezer/highlight';
import KEYWORDS from 'minipas:keywords';

const keywords = new Set(KEYWORDS);
const isDigit = (c) => c >= '0' && c <= '9';
const isWordStart = (c) => (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c === '_';
const isWord = (c) => isWordStart(c) || isDigit(c);

const minipas = StreamLanguage.define({
  name: 'minipas',
  startState: () => ({comment: false}),
  token(stream, state) {
    if (state.comment) {
      if (stream.skipTo('}')) {
        stream.next();
        state.comment = false;
      } else {
        stream.skipToEnd();
      }
      return 'comment';
    }
    if (stream.eatSpace()) return null;
    const c = stream.next();
    if (c === '{') {
      state.comment = true;
      return 'comment';
    }
    if (isDigit(c)) {
      stream.eatWhile(isDigit);
      if (stream.peek() === '.' && isDigit(stream.string.charAt(stream.pos + 1) || '')) {
        stream.next();
        stream.eatWhile(isDigit);
      }
      const e = stream.peek();
      if (e === 'e' || e === 'E') {
        const at = stream.pos;
        stream.next();
        if (stream.peek() === '+' || stream.peek() === '-') stream.next();
        if (!stream.eatWhile(isDigit)) stream.backUp(stream.pos - at);
      }
      return 'number';
    }
    if (isWordStart(c)) {
      stream.eatWhile(isWord);
      return keywords.has(stream.current().toLowerCase()) ? 'keyword' : 'variableName';
    }
    return c === ';' || c === ',' || c === '(' || c === ')' || c === '[' || c === ']' ? 'punctuation' : 'operator';
  },
  languageData: {commentTokens: {block: {open: '{', close: '}'}}},
});

const style = HighlightStyle.define([
  {tag: tags.keyword, color: '#7a1f8f', fontWeight: '600'},
  {tag: tags.comment, color: '#5f7f5f', fontStyle: 'italic'},
  {tag: tags.number, color: '#1a5fb4'},
  {tag: tags.operator, color: '#8a4b00'},
]);

export const language = [minipas, syntaxHighlighting(style)];
export {keywords};
