#!/usr/bin/python3
"""A mail server for tests, on loopback ports chosen by the system.

Ports: "plain" (no TLS, log-in refused), "starttls" (STARTTLS offered,
log-in only after it), "implicit" (TLS from the first byte), "relay" (no
TLS, log-in offered but never needed, and any log-in refused, as a local
relay that takes mail without one), "logon" (no TLS, log-in offered and
required before any mail: "530 5.7.0 Authentication required"),
"starttls-auth" (STARTTLS and AUTH both offered, every command but EHLO,
STARTTLS, NOOP and QUIT refused before STARTTLS: "530 Must issue a STARTTLS
command first"), and the ways
a server can keep a client waiting: "silent" (accepts a connection and
never answers), "greeting" (sends its greeting and nothing more), "stall"
(answers normally up to "354", takes the whole message and never sends its
final reply; the message is kept as held-<n>.eml) and "slow" (answers the
end of the message after --slow-reply seconds, as content-filtering relays
do). "silent" and "greeting" keep a mark connected-<kind>-<n> for each
connection they take. The first line on stdout is a JSON object of the ports. Each message
accepted is kept in the output folder as msg-<n>.eml (its bytes as
received) and msg-<n>.json (envelope, whether TLS was on, the user that
logged in). A test can have a recipient refused with any bytes: the file
answers/RCPT-<address> in the output folder holds the reply to its RCPT, and
answers/DATA-<address> the reply to the end of a message sent to it (both
without the last CRLF; a reply of several lines has CRLF between them). The
server ends by itself after --lifetime seconds or when its
stdin closes.

  smtp_sink.py --out DIR --cert CERT --key KEY [--user U --password P]
               [--refuse ADDRESS ...] [--slow-reply S] [--lifetime S]
  smtp_sink.py --check FILE ...   parse each file with the email module and
                                  print its defects; exit 1 when any
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Counter:
    def __init__(self):
        self.value = 0

    def next(self):
        self.value += 1
        return self.value


def write_file(name, data, mode='wb'):
    with open(name + '.part', mode) as f:
        f.write(data)
    os.rename(name + '.part', name)


class Keeper:
    def __init__(self, out, refused, count):
        self.out = out
        self.refused = {a.lower() for a in refused}
        self.counter = count

    def answer(self, step, address):
        """The bytes a test asks for in reply to `step` for `address`, if any."""
        try:
            with open(os.path.join(self.out, 'answers', '%s-%s' % (step, address.lower())), 'rb') as f:
                return f.read()
        except OSError:
            return None

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        answer = self.answer('RCPT', address)
        if answer is not None:
            return answer
        if address.lower() in self.refused:
            return '550 5.1.1 Mailbox unavailable'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        for address in envelope.rcpt_tos:
            answer = self.answer('DATA', address)
            if answer is not None:
                return answer
        base = os.path.join(self.out, 'msg-%d' % self.counter.next())
        write_file(base + '.eml', envelope.original_content)
        user = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        meta = {'mail_from': envelope.mail_from, 'rcpt_tos': envelope.rcpt_tos,
                'tls': session.ssl is not None or server.transport.get_extra_info('sslcontext') is not None,
                'user': user}
        write_file(base + '.json', json.dumps(meta), 'w')
        return '250 Message accepted'


class Staller(Keeper):
    """Takes the whole message, keeps it, and never sends the final reply."""

    async def handle_DATA(self, server, session, envelope):
        write_file(os.path.join(self.out, 'held-%d.eml' % self.counter.next()), envelope.original_content)
        await asyncio.Event().wait()


class SlowKeeper(Keeper):
    """Accepts the message as Keeper does, its final reply late."""

    def __init__(self, out, refused, count, delay):
        super().__init__(out, refused, count)
        self.delay = delay

    async def handle_DATA(self, server, session, envelope):
        await asyncio.sleep(self.delay)
        return await super().handle_DATA(server, session, envelope)


def make_authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and user is not None
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return check


class Silent(asyncio.Protocol):
    """Takes a connection, marks it and never answers."""

    def __init__(self, out, kind, count):
        self.mark = os.path.join(out, 'connected-%s-%d' % (kind, count.next()))

    def connection_made(self, transport):
        self.transport = transport
        write_file(self.mark, b'')


class GreetingOnly(Silent):
    def connection_made(self, transport):
        transport.write(b'220 localhost ESMTP sink\r\n')
        super().connection_made(transport)


def check_files(files):
    bad = 0
    for name in files:
        with open(name, 'rb') as f:
            msg = email.message_from_binary_file(f, policy=email.policy.default)
        for part in msg.walk():
            for d in part.defects:
                print('%s: %s' % (name, d))
                bad += 1
            for key, value in part.items():
                for d in getattr(value, 'defects', ()):
                    print('%s: %s: %s' % (name, key, d))
                    bad += 1
        print('%s: subject=%s' % (name, json.dumps(str(msg['subject']))))
        print('%s: from=%s' % (name, json.dumps(str(msg['from']))))
    return 1 if bad else 0


async def serve(args):
    loop = asyncio.get_running_loop()
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    messages, held = Counter(), Counter()
    keeper = Keeper(args.out, args.refuse, messages)
    staller = Staller(args.out, args.refuse, held)
    slow = SlowKeeper(args.out, args.refuse, messages, args.slow_reply)
    auth = make_authenticator(args.user, args.password)
    refuse_all = lambda server, session, envelope, mechanism, auth_data: AuthResult(success=False, handled=False)
    silent_count, greeting_count = Counter(), Counter()
    common = dict(hostname='localhost', authenticator=auth, ident='sink')
    servers = {
        'plain': await loop.create_server(lambda: SMTP(keeper, **common), '127.0.0.1', 0),
        'starttls': await loop.create_server(
            lambda: SMTP(keeper, tls_context=context, require_starttls=True, **common), '127.0.0.1', 0),
        'implicit': await loop.create_server(
            lambda: SMTP(keeper, auth_require_tls=False, **common), '127.0.0.1', 0, ssl=context),
        'relay': await loop.create_server(
            lambda: SMTP(keeper, hostname='localhost', ident='sink', authenticator=refuse_all,
                         auth_require_tls=False, auth_required=False), '127.0.0.1', 0),
        'starttls-auth': await loop.create_server(
            lambda: SMTP(keeper, tls_context=context, require_starttls=True, auth_require_tls=False, **common),
            '127.0.0.1', 0),
        'logon': await loop.create_server(
            lambda: SMTP(keeper, auth_require_tls=False, auth_required=True, **common), '127.0.0.1', 0),
        'silent': await loop.create_server(lambda: Silent(args.out, 'silent', silent_count), '127.0.0.1', 0),
        'greeting': await loop.create_server(lambda: GreetingOnly(args.out, 'greeting', greeting_count),
                                             '127.0.0.1', 0),
        'stall': await loop.create_server(lambda: SMTP(staller, **common), '127.0.0.1', 0),
        'slow': await loop.create_server(lambda: SMTP(slow, **common), '127.0.0.1', 0),
    }
    ports = {k: s.sockets[0].getsockname()[1] for k, s in servers.items()}
    print(json.dumps(ports), flush=True)
    stdin_closed = loop.create_future()
    def on_stdin():
        if not os.read(sys.stdin.fileno(), 4096) and not stdin_closed.done():
            stdin_closed.set_result(None)
    loop.add_reader(sys.stdin.fileno(), on_stdin)
    try:
        await asyncio.wait_for(stdin_closed, args.lifetime)
    except asyncio.TimeoutError:
        pass
    for s in servers.values():
        s.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--out')
    p.add_argument('--cert')
    p.add_argument('--key')
    p.add_argument('--user')
    p.add_argument('--password', default='')
    p.add_argument('--refuse', nargs='*', default=[])
    p.add_argument('--slow-reply', type=float, default=20)
    p.add_argument('--lifetime', type=float, default=120)
    p.add_argument('--check', nargs='+')
    args = p.parse_args()
    if args.check:
        sys.exit(check_files(args.check))
    asyncio.run(serve(args))


if __name__ == '__main__':
    main()
