// The Messages pane: what the compile, the run or the last move says, a
// notice about the page itself above it, and the symbol table listing
// beside it on a tab of its own.
const $ = (id) => document.getElementById(id);

export function message(text, ok) {
  $('messages').textContent = text;
  $('messages').className = ok ? 'ok' : '';
}

// A notice about the page itself (a shared address that could not be read),
// kept above the messages until the program is edited or replaced.
export function notice(text) {
  $('notice').textContent = text;
  $('notice').hidden = !text;
}

export function listing(text) {
  $('listing').textContent = text;
}

// The two tabs: Messages and Listing.
export function setUpTabs() {
  const tabs = [...document.querySelectorAll('.tabs [role="tab"]')];
  const show = (tab) => {
    for (const t of tabs) {
      const on = t === tab;
      t.setAttribute('aria-selected', String(on));
      $(t.getAttribute('aria-controls')).hidden = !on;
    }
  };
  for (const t of tabs) t.addEventListener('click', () => show(t));
  return (id) => show(tabs.find((t) => t.getAttribute('aria-controls') === id));
}
